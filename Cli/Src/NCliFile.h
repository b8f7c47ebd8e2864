// The files nemra-cli writes whole, such as its pictures.
#pragma once

#include <string>
#include <vector>

// Replaces the file at path with the bytes in one step (base/NReplaceFile.h):
// other readers see the old file or the whole new one, and on any failure
// the old file stays as it was. Not flushed to the disk first: a picture can
// be drawn again. A symbolic link is followed, and a pipe or character
// device (a thumbnailer's /dev/stdout) written into as it is. NStatusOk or
// the reason.
int replaceWholeFile(const std::string& path, const std::vector<unsigned char>& bytes);
