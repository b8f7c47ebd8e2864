// A file's bytes held in an anonymous file in memory, so that they can be
// read by path (the readers open files by name) while the same bytes are
// written elsewhere. Gone with the object; never on any disk.
#pragma once

#include <cstddef>
#include <string>

#include "base/NFileHold.h"

class NMemoryFile {
public:
    NMemoryFile() = default;
    ~NMemoryFile();
    NMemoryFile(const NMemoryFile&) = delete;
    NMemoryFile& operator=(const NMemoryFile&) = delete;

    // Holds a copy of the bytes. False when the system offers no such file
    // or no room for it: nothing is held then.
    bool hold(const unsigned char* data, size_t size);
    // Holds the bytes of the file at path, copied inside the kernel, with no
    // buffer of them in the process. False when the system offers no such
    // file or no room in it: nothing is held, and status is left alone. Else
    // true, with status NStatusOk, NStatusEmptyFile (an empty file, held
    // empty) or why the file cannot be read (statusOfReadErrno,
    // statusOfFileMode, NStatusCantOpen; nothing held).
    bool holdFile(const char* path, int& status);
    // Only while held: a path that opens the bytes for reading.
    const std::string& path() const { return m_sPath; }
    // Writes the bytes to a file at path, replacing any file there in one
    // step (as replaceFile does, without a flush). NStatusOk or the reason.
    int copyTo(const char* path) const;
    // The same, and the file written is held (NFileHold) from before it
    // takes the name: no removal in between finds it unheld.
    int copyTo(const char* path, NFileHold& hold) const;
    // Lets the bytes go.
    void release();

private:
    void adopt(int fd, size_t size);
    int copyTo(const char* path, NFileHold& hold, bool held) const;

    int m_iFd = -1;
    size_t m_uSize = 0;
    std::string m_sPath;
};
