// File-system conditions the fault tests create: a small tmpfs mounted on a
// test's own folder (a real full disk, a read-only file system), and the
// file-system identity of an ordinary user for the calling thread, so that
// permission checks apply even when the suite runs as root.
#pragma once

#include <sys/fsuid.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

// A tmpfs on the folder while the helper lives. Mounting needs root (or
// CAP_SYS_ADMIN); mounted() says whether it worked, and why not.
class ScratchTmpfs {
public:
    // size: "64k"; inodes: 0 for the default.
    ScratchTmpfs(const std::string& folder, const std::string& size, int inodes = 0)
        : m_sFolder(folder) {
        std::string options = "size=" + size + ",mode=0755";
        if (inodes > 0)
            options += ",nr_inodes=" + std::to_string(inodes);
        m_bMounted = mount("nemra-test", folder.c_str(), "tmpfs", 0, options.c_str()) == 0;
        if (!m_bMounted)
            m_sWhyNot = "cannot mount a tmpfs here (" + std::string(std::strerror(errno)) + ")";
    }
    ~ScratchTmpfs() {
        if (m_bMounted)
            umount2(m_sFolder.c_str(), MNT_DETACH);
    }
    ScratchTmpfs(const ScratchTmpfs&) = delete;
    ScratchTmpfs& operator=(const ScratchTmpfs&) = delete;

    bool mounted() const { return m_bMounted; }
    const std::string& whyNot() const { return m_sWhyNot; }

    // Makes the file system read-only (EROFS for every write).
    bool makeReadOnly() {
        return m_bMounted && mount("nemra-test", m_sFolder.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY,
                                   nullptr) == 0;
    }

    // Fills what is left with one file, so that the next write finds no space.
    // Returns false when the filler could not be written at all.
    bool fill(const std::string& fillerName = ".filler") const {
        std::FILE* out = std::fopen((m_sFolder + "/" + fillerName).c_str(), "wb");
        if (!out)
            return false;
        const std::string block(4096, 'f');
        while (std::fwrite(block.data(), 1, block.size(), out) == block.size()) {
        }
        std::fclose(out);
        return true;
    }

private:
    std::string m_sFolder;
    bool m_bMounted = false;
    std::string m_sWhyNot;
};

// The calling thread checks file permissions as uid/gid 65534 (nobody) while
// the helper lives; root's file capabilities go with the change and come back
// after it. Other threads keep their identity.
class ScopedNobodyFiles {
public:
    ScopedNobodyFiles() : m_iOldGid(setfsgid(65534)), m_iOldUid(setfsuid(65534)) {}
    ~ScopedNobodyFiles() {
        setfsuid(m_iOldUid);
        setfsgid(m_iOldGid);
    }
    ScopedNobodyFiles(const ScopedNobodyFiles&) = delete;
    ScopedNobodyFiles& operator=(const ScopedNobodyFiles&) = delete;

    // Whether the change took: as an ordinary user it is refused, and the
    // user's own identity already meets the permission checks.
    static bool active() { return setfsuid(-1) == 65534; }

private:
    int m_iOldGid;
    int m_iOldUid;
};
