// The open road's wait for a mesh loader: it gives up at its deadline while
// the load runs, and is woken when the load ends, however long it was told
// it may wait. The load is held at the loader's test gate meanwhile.
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "base/NStatus.h"
#include "open/NemraMeshLoader.h"
#include "TestFiles.h"

namespace {

// Holds every load at the gate until opened; says which copy reached it.
struct HeldGate {
    std::mutex mutex;
    std::condition_variable changed;
    std::string reached;
    bool open = false;

    void hold(const std::string& path) {
        std::unique_lock<std::mutex> lock(mutex);
        reached = path;
        changed.notify_all();
        changed.wait(lock, [this] { return open; });
    }
    void waitUntilReached() {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [this] { return !reached.empty(); });
    }
    void release() {
        {
            const std::lock_guard<std::mutex> lock(mutex);
            open = true;
        }
        changed.notify_all();
    }
};

} // namespace

TEST(MeshLoaderWait, AHeldLoadIsNotWaitedForPastTheDeadlineAndAnEndedOneWakesTheWait) {
    TempDir dir;
    const std::string cube = binaryStl(cubeTriangles());
    const std::string copy = dir.file("0.stl");
    HeldGate gate;
    NemraMeshLoader::setGate([&gate](const std::string& path) { gate.hold(path); });
    {
        NemraMeshLoader loader(copy, copy, "", plat::Bytes(cube.begin(), cube.end()));
        gate.waitUntilReached();
        EXPECT_EQ(gate.reached, copy);
        // Held: the wait ends at its deadline with the load still running.
        EXPECT_FALSE(loader.waitFor(0.05));
        EXPECT_FALSE(loader.finished());

        // Let go while the wait may already be under way: it ends with the
        // load, well before its deadline of a minute.
        std::thread opener([&gate] { gate.release(); });
        EXPECT_TRUE(loader.waitFor(60));
        opener.join();
        EXPECT_TRUE(loader.finished());
        EXPECT_EQ(loader.writeStatus(), NStatusOk);
        EXPECT_EQ(loader.status(), NStatusOk);
        EXPECT_EQ(loader.mesh().fn, 12);
    }
    NemraMeshLoader::setGate({});
    EXPECT_EQ(readFile(copy), cube);
}
