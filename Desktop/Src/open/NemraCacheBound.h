// The bound on what the cache folder holds. Copies are removed oldest first
// until the folder holds no more than the bound: first those no entry of
// Open Recent keeps, then the kept versions themselves. A file some viewer
// holds (NFileHold: the version it shows, a load under way) is never
// removed, whichever viewer removes, and so the folder may stay above the
// bound while they are held. The two names of a kept version and its
// numbered copy are one file, counted and removed together.
#pragma once

#include <string>
#include <vector>

struct NemraCacheTrim {
    long long bytesBefore = 0;
    long long bytesAfter = 0;
    int removed = 0;
    // Files that would have gone but are held by a viewer.
    int held = 0;
};

// Removes copies from the cache folder (its numbered copies and its kept
// versions; nothing else) until it holds at most bound bytes. keptPaths are
// the kept versions the recent entries point to, removed last.
NemraCacheTrim trimCache(const std::string& folder, long long bound,
                         const std::vector<std::string>& keptPaths);
