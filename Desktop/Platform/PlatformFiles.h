// Files, folders and the application's resources. Results are NStatus codes
// (0 is success) so that the shell can say what went wrong.
#pragma once

#include <string>
#include <vector>

#include "PlatformTypes.h"

namespace plat {

// The absolute path of the user's cache directory: $XDG_CACHE_HOME when it is
// an absolute path, else ~/.cache. Created (owner-only) with any missing
// parents when it does not exist. Empty when there is no home directory or
// the directory cannot be made.
std::string cacheDirectory();

// Joins a folder path and a name with one "/".
std::string appendingPathComponent(const std::string& folder, const std::string& name);

// Whether anything exists at the path (a symbolic link counts by its target).
bool fileExistsAtPath(const std::string& path);

// Creates one folder, readable, writable and searchable by its owner only. The
// parent must exist. A folder already there is success.
int createDirectory(const std::string& path);

// The whole content of a regular file. Folders, devices and pipes are refused
// without being read. An empty file gives NStatusEmptyFile and no bytes.
int readWholeFile(const std::string& path, Bytes& bytes);

// Replaces the file with the bytes in one step: other readers see the old
// file or the whole new one, and on any failure the old file stays as it was.
// The file is not flushed to the disk first: for copies that can be made
// again, such as the cache folder's, and pictures. A symbolic link is
// followed and a pipe or character device written into, as replaceFile does.
int replaceWholeFile(const std::string& path, const Bytes& bytes);

// What the file system says of one file, its symbolic links followed.
struct FileFacts {
    std::string name; // within its folder
    bool regular = false;
    bool folder = false;
    long long size = 0;
    // The last change of the content, in nanoseconds since 1970.
    long long modified = 0;
    // Which file it is: two names of one file have the same.
    unsigned long long device = 0;
    unsigned long long inode = 0;
};
// The facts of the file at path; false when there is none.
bool fileFacts(const std::string& path, FileFacts& facts);
// The facts of every file in the folder (not "." and ".."), in no order;
// empty when it cannot be read. A name that goes meanwhile is left out.
std::vector<FileFacts> filesInFolder(const std::string& folder);

// The bytes of a resource built into the application (see
// nemra_add_resources), found by its name and type: "cube", "stl" is the
// resource file cube.stl. False when there is none.
bool resourceBytes(const std::string& name, const std::string& type, Bytes& bytes);

} // namespace plat
