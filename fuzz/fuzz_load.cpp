// One libFuzzer target per mesh format (NEMRA_FUZZ_ENDING is "stl", "obj",
// "ply", "off" or "3mf"): the input becomes a file with that ending, NObject::load reads it,
// and the process aborts when the load left a mesh it must not leave, or
// kept a file open. With NEMRA_FUZZ_CUT_READING set, a 3MF input is also
// read cut into small pieces, which must read the same (two more reads an
// input: a run of its own). Hangs and memory blow-ups are caught by libFuzzer's own
// -timeout and -rss_limit_mb.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "N3mfCutReading.h" // tests/support
#include "NLoadOutcome.h"   // tests/support
#include "NObject.h"

namespace {

std::string g_sFolder;

void removeFolder() {
    if (g_sFolder.empty())
        return;
    unlink((g_sFolder + "/input." NEMRA_FUZZ_ENDING).c_str());
    rmdir(g_sFolder.c_str());
}

// A folder of the process's own, in memory when the machine offers it.
const std::string& inputPath() {
    static const std::string path = [] {
        const char* tmp = std::getenv("TMPDIR");
        std::string base = tmp && *tmp ? tmp : access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        std::string templ = base + "/nemra-fuzz-XXXXXX";
        if (!mkdtemp(templ.data())) {
            std::perror("mkdtemp");
            std::abort();
        }
        g_sFolder = templ;
        std::atexit(removeFolder);
        return templ + "/input." NEMRA_FUZZ_ENDING;
    }();
    return path;
}

void writeInput(const std::string& path, const uint8_t* data, size_t size) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    size_t done = 0;
    while (fd >= 0 && done < size) {
        const ssize_t n = write(fd, data + done, size - done);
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
int lowestFreeDescriptor() {
    const int fd = open("/dev/null", O_RDONLY | O_CLOEXEC);
    close(fd);
    return fd;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& path = inputPath();
    writeInput(path, data, size);

    const int freeBefore = lowestFreeDescriptor();
    NObject object;
    const int status = object.load(path.c_str());
    const std::string fault = loadOutcomeFault(object.m_oMesh, status);
    if (!fault.empty()) {
        std::fprintf(stderr, "load of %zu bytes, status %d: %s\n", size, status, fault.c_str());
        std::abort();
    }
    static const bool cutReading = std::getenv("NEMRA_FUZZ_CUT_READING") != nullptr;
    if (cutReading && std::strcmp(NEMRA_FUZZ_ENDING, "3mf") == 0) {
        const std::string differs = cutReadingDiffers(path.c_str(), size);
        if (!differs.empty()) {
            std::fprintf(stderr, "3MF of %zu bytes read cut: %s\n", size, differs.c_str());
            std::abort();
        }
    }
    if (lowestFreeDescriptor() != freeBefore) {
        std::fprintf(stderr, "load of %zu bytes, status %d: a descriptor was left open\n", size,
                     status);
        std::abort();
    }
    return 0;
}
