// The step every fuzz target takes for each file it makes: the bytes
// written to a file of the process's own, loaded through NObject::load, and
// the load's outcome checked. The process aborts on the first fault.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

#include "base/NMemoryFile.h"
#include "formats/NMeshLoad.h"
#include "NLoadOutcome.h" // tests/support
#include "scene/NObject.h"

namespace nemra_fuzz {

// Never destroyed: removeFolder runs at exit, after static objects made
// later than its registration are gone.
inline std::string& folderName() {
    static std::string* folder = new std::string;
    return *folder;
}

inline std::set<std::string>& filesMade() {
    static std::set<std::string>* files = new std::set<std::string>;
    return *files;
}

inline void removeFolder() {
    for (const std::string& file : filesMade())
        unlink(file.c_str());
    rmdir(folderName().c_str());
}

// The path of the input file with the ending, in a folder of the process's
// own (in memory when the machine offers it), removed at exit.
inline std::string inputPath(const std::string& ending) {
    std::string& folder = folderName();
    if (folder.empty()) {
        const char* tmp = std::getenv("TMPDIR");
        std::string base = tmp && *tmp ? tmp : access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        std::string templ = base + "/nemra-fuzz-XXXXXX";
        if (!mkdtemp(templ.data())) {
            std::perror("mkdtemp");
            std::abort();
        }
        folder = templ;
        std::atexit(removeFolder);
    }
    const std::string path = folder + "/input." + ending;
    filesMade().insert(path);
    return path;
}

inline void writeWhole(const std::string& path, const void* data, size_t size) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const char* bytes = static_cast<const char*>(data);
    size_t done = 0;
    while (fd >= 0 && done < size) {
        const ssize_t n = write(fd, bytes + done, size - done);
        if (n <= 0)
            break;
        done += size_t(n);
    }
    if (fd < 0 || done != size || close(fd) != 0) {
        std::perror("writing the fuzz input");
        std::abort();
    }
}

// The descriptor the next open would get: it moves when a load leaks one.
inline int lowestFreeDescriptor() {
    const int fd = open("/dev/null", O_RDONLY | O_CLOEXEC);
    close(fd);
    return fd;
}

// Writes the bytes as a file with the ending, loads it, and for STL loads the
// viewer's in-memory copy of it too (mapped by the ASCII reader, another road
// than a file's; the OBJ reader, which maps it too, looks for files beside
// it, which a copy in memory has none of), and aborts, saying what of which file, when a load left
// a mesh it must not leave, when more(mesh, status) names a fault, when the two loads' statuses
// differ, or when a load kept a file open.
template <class More>
void loadAndCheck(const std::string& ending, const void* data, size_t size, const char* what,
                  const More& more) {
    const std::string path = inputPath(ending);
    writeWhole(path, data, size);
    const int freeBefore = lowestFreeDescriptor();
    std::string fault;
    int status = 0;
    {
        NObject object;
        status = object.load(path.c_str());
        fault = loadOutcomeFault(object.m_oMesh, status);
        if (fault.empty())
            fault = more(object.m_oMesh, status);
    }
    NMemoryFile memory;
    int held = 0;
    if (fault.empty() && ending == "stl" && memory.holdFile(path.c_str(), held)) {
        Nemra mesh;
        const int inMemory = loadMesh(mesh, memory.path().c_str(), path.c_str());
        fault = loadOutcomeFault(mesh, inMemory);
        if (fault.empty())
            fault = more(mesh, inMemory);
        if (fault.empty() && inMemory != status)
            fault = "the in-memory copy gave status " + std::to_string(inMemory);
    }
    memory.release();
    if (fault.empty() && lowestFreeDescriptor() != freeBefore)
        fault = "a descriptor was left open";
    if (!fault.empty()) {
        std::fprintf(stderr, "%s of %zu bytes, status %d: %s\n", what, size, status, fault.c_str());
        std::abort();
    }
}

} // namespace nemra_fuzz
