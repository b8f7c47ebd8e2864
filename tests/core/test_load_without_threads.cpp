// Loads of meshes large enough for the threaded steps (the STL importer's
// corner merge, the clean-up's merge of equal vertices) where no thread can
// be started: an ordinary user at a process limit of one. The load goes on
// on the calling thread and gives the mesh it gives with threads.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdint>
#include <string>
#include <vector>

#include "base/NStatus.h"
#include "ChildProcess.h"
#include "formats/NMeshLoad.h"
#include "MeshFingerprint.h"
#include "TestFiles.h"

namespace {

// A grid of n × n points, two triangles a cell.
std::vector<Triangle> grid(int n) {
    std::vector<Triangle> out;
    auto at = [](int x, int y) { return std::array<float, 3>{float(x), float(y), 0.01f * x * y}; };
    for (int y = 0; y + 1 < n; ++y) {
        for (int x = 0; x + 1 < n; ++x) {
            out.push_back(Triangle{{at(x, y), at(x + 1, y), at(x, y + 1)}});
            out.push_back(Triangle{{at(x + 1, y), at(x + 1, y + 1), at(x, y + 1)}});
        }
    }
    return out;
}

// The grid as an OBJ whose every point is written twice; the faces take one
// copy or the other, for the clean-up to merge.
std::string gridObj(int n) {
    std::string text;
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x)
            for (int copy = 0; copy < 2; ++copy)
                text += "v " + std::to_string(x) + " " + std::to_string(y) + " " +
                        std::to_string(0.01f * x * y) + "\n";
    auto v = [n](int x, int y, int copy) { return std::to_string(2 * (y * n + x) + 1 + copy); };
    for (int y = 0; y + 1 < n; ++y) {
        for (int x = 0; x + 1 < n; ++x) {
            const int c = (x + y) % 2;
            text += "f " + v(x, y, c) + " " + v(x + 1, y, 1 - c) + " " + v(x, y + 1, c) + "\n";
            text +=
                "f " + v(x + 1, y, c) + " " + v(x + 1, y + 1, c) + " " + v(x, y + 1, 1 - c) + "\n";
        }
    }
    return text;
}

} // namespace

TEST(LoadWithoutThreads, LargeLoadsGoOnOnTheCallingThreadAndGiveTheSameMesh) {
    TempDir dir;
    const int n = 200; // 237,606 STL corners and 80,000 OBJ vertices: above 65,536
    writeFile(dir.file("grid.stl"), binaryStl(grid(n)));
    writeFile(dir.file("ascii.stl"), asciiStl(grid(n)));
    writeFile(dir.file("grid.obj"), gridObj(n));
    chmod(dir.path().c_str(), 0755);

    for (const char* name : {"grid.stl", "ascii.stl", "grid.obj"}) {
        SCOPED_TRACE(name);
        const std::string path = dir.file(name);
        chmod(path.c_str(), 0644);
        Nemra reference;
        ASSERT_EQ(loadMesh(reference, path.c_str()), NStatusOk);
        ASSERT_EQ(reference.vn, n * n);
        ASSERT_EQ(reference.fn, 2 * (n - 1) * (n - 1));
        const uint64_t want = fingerprint(reference);

        const int code = runInChild(withoutThreads, [&] {
            Nemra mesh;
            if (loadMesh(mesh, path.c_str()) != NStatusOk)
                return 1;
            return fingerprint(mesh) == want ? 0 : 2;
        });
        EXPECT_EQ(code, 0) << describeChildCode(code) << " (1: the load failed; 2: another mesh)";
    }
}
