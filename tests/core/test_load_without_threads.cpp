// Loads of meshes large enough for the threaded steps (the STL importer's
// corner merge, the clean-up's merge of equal vertices) where no thread can
// be started: an ordinary user at a process limit of one. The load goes on
// on the calling thread and gives the mesh it gives with threads.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "NMeshLoad.h"
#include "NStatus.h"
#include "TestFiles.h"

namespace {

// The live vertices' positions in order and every live face's corners as
// live vertex numbers, folded into one value, with the counts.
uint64_t fingerprint(const Nemra& m) {
    uint64_t h = 1469598103934665603ull;
    auto mix = [&h](const void* data, size_t size) {
        const unsigned char* bytes = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i)
            h = (h ^ bytes[i]) * 1099511628211ull;
    };
    std::vector<int64_t> number(m.vert.size(), -1);
    int64_t next = 0;
    for (size_t i = 0; i < m.vert.size(); ++i) {
        if (m.vert[i].IsD())
            continue;
        number[i] = next++;
        mix(&m.vert[i].cP()[0], 3 * sizeof(float));
    }
    for (const NFace& f : m.face) {
        if (f.IsD())
            continue;
        for (int k = 0; k < 3; ++k)
            mix(&number[f.cV(k) - &m.vert[0]], sizeof(int64_t));
    }
    mix(&m.vn, sizeof m.vn);
    mix(&m.fn, sizeof m.fn);
    return h;
}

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

        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Root is not held to the process limit: an ordinary user is.
            if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
                _exit(10);
            const rlimit one = {1, 1};
            if (setrlimit(RLIMIT_NPROC, &one) != 0)
                _exit(11);
            try {
                std::thread probe([] {});
                probe.join();
                _exit(12); // a thread could still be started: the limit shows nothing
            } catch (const std::system_error&) {
            }
            try {
                Nemra mesh;
                if (loadMesh(mesh, path.c_str()) != NStatusOk)
                    _exit(13);
                _exit(fingerprint(mesh) == want ? 0 : 14);
            } catch (...) {
                _exit(15); // where a thread would end the program
            }
        }
        int wstatus = 0;
        ASSERT_EQ(waitpid(child, &wstatus, 0), child);
        ASSERT_TRUE(WIFEXITED(wstatus)) << "ended by signal " << WTERMSIG(wstatus);
        EXPECT_EQ(WEXITSTATUS(wstatus), 0)
            << "10, 11: could not become an ordinary user with a limit; 12: threads still "
               "start; 13: the load failed; 14: another mesh; 15: an exception left the load";
    }
}
