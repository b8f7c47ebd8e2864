// The fuzz target of the large loads: each input is a recipe for a binary
// STL, an ASCII STL and an OBJ above the size where loading runs on several
// threads (NLargeMeshes.h). Each file is loaded through NObject::load, and
// the process aborts when the load differs from the recipe's own count, left
// a mesh it must not leave (NLoadOutcome.h), or kept a file open.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "NLargeMeshes.h"
#include "NLoadOutcome.h"
#include "NObject.h"

namespace {

std::string g_sFolder;

void removeFolder() {
    unlink((g_sFolder + "/input.stl").c_str());
    unlink((g_sFolder + "/input.obj").c_str());
    rmdir(g_sFolder.c_str());
}

// A folder of the process's own, in memory when the machine offers it.
const std::string& folder() {
    if (g_sFolder.empty()) {
        const char* tmp = std::getenv("TMPDIR");
        std::string base = tmp && *tmp ? tmp : access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        std::string templ = base + "/nemra-fuzz-XXXXXX";
        if (!mkdtemp(templ.data())) {
            std::perror("mkdtemp");
            std::abort();
        }
        g_sFolder = templ;
        std::atexit(removeFolder);
    }
    return g_sFolder;
}

void writeWhole(const std::string& path, const std::string& bytes) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    size_t done = 0;
    while (fd >= 0 && done < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0)
            break;
        done += size_t(n);
    }
    if (fd < 0 || done != bytes.size() || close(fd) != 0) {
        std::perror("writing the fuzz input");
        std::abort();
    }
}

int lowestFreeDescriptor() {
    const int fd = open("/dev/null", O_RDONLY | O_CLOEXEC);
    close(fd);
    return fd;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    for (const NLargeMesh& want : largeMeshesFrom(data, size)) {
        const std::string path = folder() + "/input." + want.ending;
        writeWhole(path, want.bytes);
        const int freeBefore = lowestFreeDescriptor();
        NObject object;
        const int status = object.load(path.c_str());
        std::string fault = loadOutcomeFault(object.m_oMesh, status);
        if (fault.empty())
            fault = largeMeshFault(want, object.m_oMesh, status);
        if (fault.empty() && lowestFreeDescriptor() != freeBefore)
            fault = "a descriptor was left open";
        if (!fault.empty()) {
            std::fprintf(stderr, "%s of %zu bytes from an input of %zu: %s\n", want.what,
                         want.bytes.size(), size, fault.c_str());
            std::abort();
        }
    }
    return 0;
}
