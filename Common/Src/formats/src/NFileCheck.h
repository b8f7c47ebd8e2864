// Checks shared by the readers: the file must be a regular file that can be
// opened for reading. Directories, devices and pipes would make the library's
// importers hang or read without end.
#pragma once

#include <cstdint>

// Returns NStatusOk and the file's size, or the reason it cannot be read:
// it does not exist, is a folder, may not be read, is no regular file.
int checkReadableFile(const char* path, uint64_t& size);
