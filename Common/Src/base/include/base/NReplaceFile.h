// Writing a file so that a failure loses nothing: the new content is written
// beside the target, under the target's own name inside a private folder, and
// moved into place only once it is complete and on disk. On any failure the
// target stays exactly as it was and nothing is left behind.
#pragma once

#include <cstddef>
#include <functional>

// How far a replaced file is safe once replaceFile returns.
enum class NDurability {
    // Flushed to the disk before it replaces the target: a crash or power
    // cut afterwards loses nothing. What the user saves.
    Durable,
    // Other programs see the old file or the whole new one, but the new one
    // may still be in memory only. Copies that can be made again (the cache),
    // where a flush would cost a quarter of a second per 50 MB.
    Atomic,
};

// Runs write(tempPath) and, when it returns NStatusOk, replaces path with the
// file it wrote. A file that already exists at path keeps its permissions.
// A symbolic link at path is followed: the file it points to is replaced (or
// made) and the link stays. A pipe or character device at path is written
// into directly, write(path) opening it for writing; no other kind of file
// that is not a regular file is ever replaced (NStatusSpecialFile).
// Returns NStatusOk or the reason.
int replaceFile(const char* path, const std::function<int(const char* tempPath)>& write,
                NDurability durability = NDurability::Durable);

// Replaces path with the size bytes at data, as replaceFile does (a pipe or
// character device written into as it is).
int replaceFileWithBytes(const char* path, const void* data, size_t size,
                         NDurability durability = NDurability::Durable);
