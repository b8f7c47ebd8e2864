// Files that change while they are loaded: renamed over by another file
// and cut short in place, again and again, while loadMesh reads the path
// (as nemra-cli and the thumbnailer do). Every load must end with an
// outcome a load may leave, whatever it saw. Before loads read a private
// copy, a PLY file that was checked was not the file the importer then
// opened (a face list the check refused overran the importer's stack), and
// a PLY file cut short under the check's mapping ended the process with
// SIGBUS.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "formats/NMeshLoad.h"
#include "NLoadOutcome.h"
#include "TestFiles.h"

namespace {

std::string littleEndian(const void* p, size_t n) {
    return std::string(static_cast<const char*>(p), n);
}

// A binary PLY triangle; with a hostile tail, each face also carries a list
// of 255 doubles that no reader takes as corners.
std::string plyTriangle(bool hostile) {
    std::string s = "ply\nformat binary_little_endian 1.0\nelement vertex 3\nproperty float "
                    "x\nproperty float y\nproperty float z\nelement face 1\nproperty list uchar "
                    "int vertex_indices\n";
    if (hostile)
        s += "property list uchar double extra\n";
    s += "end_header\n";
    const float v[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    s += littleEndian(v, sizeof v);
    s += char(3);
    const int32_t f[3] = {0, 1, 2};
    s += littleEndian(f, sizeof f);
    if (hostile) {
        s += char(255);
        for (int i = 0; i < 255; ++i) {
            const double d = 1e300;
            s += littleEndian(&d, sizeof d);
        }
    }
    // Long enough that a cut lands inside the body most of the time.
    return s;
}

struct Case {
    const char* name;
    std::string first, second;
};

TEST(FilesChangedWhileRead, EveryLoadEndsWithAnOutcomeALoadMayLeave) {
    std::string bigOff = "OFF\n3000 1000 0\n";
    for (int i = 0; i < 3000; ++i)
        bigOff += std::to_string(i) + " " + std::to_string(i % 7) + " 0.5\n";
    for (int i = 0; i < 1000; ++i)
        bigOff += "3 " + std::to_string(3 * i) + " " + std::to_string(3 * i + 1) + " " +
                  std::to_string(3 * i + 2) + "\n";
    const Case cases[] = {
        {"m.ply", plyTriangle(false), plyTriangle(true)},
        {"m.off", bigOff, "OFF\n3 1 0\n0 0 0\n1 0 0\n0 1 0\n3 0 1 2\n"},
        {"m.stl", binaryStl(cubeTriangles()), asciiStl(cubeTriangles())},
        {"m.obj", objText(cubeTriangles()), "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n"},
    };
    TempDir dir;
    for (const Case& c : cases) {
        const std::string path = dir.file(c.name);
        const std::string a = dir.file(std::string("a.") + c.name),
                          b = dir.file(std::string("b.") + c.name);
        writeFile(path, c.first);
        std::atomic<bool> stop{false};
        // Renames one version or the other over the path, and cuts the file
        // that is there short in place, without a pause.
        std::thread changer([&] {
            for (unsigned k = 0; !stop.load(); ++k) {
                const std::string& bytes = k % 2 ? c.second : c.first;
                const std::string& spare = k % 2 ? b : a;
                writeFile(spare, bytes);
                std::rename(spare.c_str(), path.c_str());
                if (k % 3 == 0)
                    (void)truncate(path.c_str(), off_t(bytes.size() / (2 + k % 5)));
            }
        });
        for (int i = 0; i < 300; ++i) {
            Nemra mesh;
            const int status = loadMesh(mesh, path.c_str());
            EXPECT_EQ(loadOutcomeFault(mesh, status), "") << c.name << " load " << i;
        }
        stop = true;
        changer.join();
    }
}

} // namespace
