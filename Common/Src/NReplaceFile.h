// Writing a file so that a failure loses nothing: the new content is written
// beside the target, under the target's own name inside a private folder, and
// moved into place only once it is complete and on disk. On any failure the
// target stays exactly as it was and nothing is left behind.
#pragma once

#include <functional>

// Runs write(tempPath) and, when it returns NStatusOk, replaces path with the
// file it wrote. A file that already exists at path keeps its permissions.
// Returns NStatusOk or the reason.
int replaceFile(const char* path, const std::function<int(const char* tempPath)>& write);
