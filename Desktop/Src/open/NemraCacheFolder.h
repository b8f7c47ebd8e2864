// The cache folder "NemraCache" in the user's cache directory. Every mesh the
// viewer opens is first copied there, under a number counted from 0 at each
// launch, and the scene reads the copy. Nothing deletes the copies.
#pragma once

#include <string>

// The folder's path, or empty when the user has no cache directory.
std::string cacheFolderPath();

// Creates the folder, readable and writable by its owner only, when nothing
// is at the path. Returns an NStatus code: 0 when the folder is there.
int prepareCacheFolder(const std::string& folder);

// The copy's path: the number in plain decimal with the type as extension,
// "…/NemraCache/0.stl", "…/NemraCache/3.OBJ".
std::string cacheCopyPath(const std::string& folder, long long number, const std::string& type);
