// The cache folder "NemraCache" in the user's cache directory. Every mesh the
// viewer opens is first copied there, under a number counted from 0 at each
// launch, and the scene reads the copy. The version of each file the user
// opened is kept there too, in "kept", under a name of its own that no
// launch numbers again: Open Recent offers it once the file has changed or
// gone. The numbered copy of a kept version is another name of the same
// file. What the folder holds stays within the user's bound
// (NemraCacheBound.h).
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

// The folder of the kept versions inside the cache folder.
std::string keptFolderPath(const std::string& folder);
// A new name in the kept versions' folder, made when missing, for a kept
// version of the type: the time and a random part, so that no other viewer
// sharing the folder, now or later, takes it ("…/kept/1767362580-9f3c….stl").
// A type whose files may need others beside them (glTF's buffers) gets a
// folder of its own there, named so, the version in it under that name and
// its files beside it ("…/kept/1767362580-9f3c…/1767362580-9f3c….gltf").
// Empty when the folder cannot be made.
std::string newKeptCopyPath(const std::string& folder, const std::string& type);
