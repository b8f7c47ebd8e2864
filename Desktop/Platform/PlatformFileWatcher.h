// Watching one file for changes: writes to it, and its removal, renaming or
// re-creation (the watch follows the name, not the file that had it, so a
// file deleted and written again, or replaced by renaming, is still seen).
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace plat {

// What the file system says of a file, to tell whether it changed.
struct FileSignature {
    bool exists = false;
    long long size = 0;
    long long modifiedNanoseconds = 0;
    unsigned long long inode = 0;
    bool operator==(const FileSignature& o) const {
        return exists == o.exists && size == o.size &&
               modifiedNanoseconds == o.modifiedNanoseconds && inode == o.inode;
    }
    bool operator!=(const FileSignature& o) const { return !(*this == o); }
};
FileSignature fileSignature(const std::string& path);

class FileWatcher {
public:
    // Calls changed on the main thread after each change the system reports
    // for the path or its folder; several may come for one write.
    FileWatcher(const std::string& path, std::function<void()> changed);
    ~FileWatcher();
    FileWatcher(const FileWatcher&) = delete;
    FileWatcher& operator=(const FileWatcher&) = delete;

    const std::string& path() const { return m_sPath; }

private:
    struct Impl;
    std::string m_sPath;
    std::unique_ptr<Impl> m_oImpl;
};

} // namespace plat
