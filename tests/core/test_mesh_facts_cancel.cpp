// The facts job is cancelled when it is no longer wanted: destroyed (Quit),
// cleared, or started again on a new mesh. A probe holds the worker at one of
// its checks until the job asks it to stop; the worker must then stop at that
// check, making no further one.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include <vcg/complex/algorithms/clean.h>
#include <vcg/complex/algorithms/update/topology.h>

#include "facts/NMeshFacts.h"
#include "facts/NMeshFactsJob.h"

namespace {

// A flat grid of n x n squares, two faces each, in memory.
void makeGrid(Nemra& mesh, int n) {
    auto v = vcg::tri::Allocator<Nemra>::AddVertices(mesh, (n + 1) * (n + 1));
    for (int y = 0; y <= n; ++y)
        for (int x = 0; x <= n; ++x)
            (v + (y * (n + 1) + x))->P() = vcg::Point3f(float(x), float(y), 0);
    auto f = vcg::tri::Allocator<Nemra>::AddFaces(mesh, 2 * n * n);
    auto at = [&](int x, int y) { return &mesh.vert[y * (n + 1) + x]; };
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            f->V(0) = at(x, y), f->V(1) = at(x + 1, y), f->V(2) = at(x + 1, y + 1);
            ++f;
            f->V(0) = at(x, y), f->V(1) = at(x + 1, y + 1), f->V(2) = at(x, y + 1);
            ++f;
        }
    vcg::tri::UpdateBounding<Nemra>::Box(mesh);
}

constexpr int kSide = 100; // 20,000 faces: a few dozen checks

// Counts the checks of the worker and holds it at the one numbered holdAt
// (from 1) until a stop is asked for; the checks of later runs (a new mesh)
// are counted apart. A guard against a hang only: a job that never asks lets
// the worker go after a minute, and the test fails on stopAsked.
struct Holder {
    explicit Holder(int holdAt) : holdAt(holdAt) {}

    void check(const NCancel& cancel) {
        std::unique_lock<std::mutex> lock(mutex);
        if (held && !released && &cancel != held) {
            ++otherChecks;
            return;
        }
        // Once the held run is let go its cancel may be freed, and a new run's
        // made in the same place: a check is the held run's only while its
        // stop stands and no new run is being stopped too.
        if (released && anotherRun && (!cancel.requested() || destroying)) {
            ++otherChecks;
            return;
        }
        ++checks;
        if (checks != holdAt)
            return;
        held = &cancel;
        reached = true;
        signal.notify_all();
        lock.unlock();
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        while (!cancel.requested() && std::chrono::steady_clock::now() < giveUp)
            std::this_thread::yield();
        lock.lock();
        stopAsked = cancel.requested();
        askedBeforeDestroying = stopAsked && !destroying;
        released = true;
        signal.notify_all();
    }

    void waitUntil(const bool& flag) {
        std::unique_lock<std::mutex> lock(mutex);
        signal.wait(lock, [&flag] { return flag; });
    }

    NCancel::Probe probe() {
        return [this](const NCancel& cancel) { check(cancel); };
    }

    const int holdAt;
    std::mutex mutex;
    std::condition_variable signal;
    const NCancel* held = nullptr;
    int checks = 0;
    int otherChecks = 0;
    bool reached = false;
    bool released = false;
    bool destroying = false;
    bool anotherRun = false; // a new mesh was started after the held one
    bool stopAsked = false;
    bool askedBeforeDestroying = false;
};

// The checks a whole run makes on the grid.
int checksOfAWholeRun(const Nemra& mesh) {
    int checks = 0;
    {
        NMeshFactsJob job([&checks](const NCancel&) { ++checks; });
        job.start(mesh);
        job.waitForCopy();
        while (!job.ready())
            std::this_thread::yield();
    }
    return checks;
}

} // namespace

TEST(MeshFactsCancel, ACancelledComputationStopsAtItsFirstCheck) {
    Nemra mesh;
    makeGrid(mesh, kSide);
    int checks = 0;
    NCancel cancel([&checks](const NCancel&) { ++checks; });
    cancel.request();
    computeMeshFacts(mesh, nullptr, &cancel);
    EXPECT_EQ(checks, 1);
    checks = 0;
    Nemra copy;
    copyLiveMesh(mesh, copy, &cancel);
    EXPECT_EQ(checks, 1);

    // Not asked, the computation gives what it gives without a cancel.
    NCancel idle;
    Nemra again;
    makeGrid(again, kSide);
    const NMeshFacts cancellable = computeMeshFacts(again, nullptr, &idle);
    const NMeshFacts plain = computeMeshFacts(mesh);
    EXPECT_EQ(cancellable.faces, 2 * kSide * kSide);
    EXPECT_EQ(cancellable.boundaryEdges, plain.boundaryEdges);
    EXPECT_EQ(cancellable.boundaryEdges, 4 * kSide);
    EXPECT_EQ(cancellable.components, 1);
    EXPECT_DOUBLE_EQ(cancellable.area, plain.area);
}

TEST(MeshFactsCancel, AJobNoLongerWantedStopsAtTheCheckItIsAt) {
    Nemra mesh, next;
    makeGrid(mesh, kSide);
    makeGrid(next, kSide / 2);
    const int whole = checksOfAWholeRun(mesh);
    ASSERT_GT(whole, 20);

    enum Ending { Quit, Clear, NewMesh };
    struct Case {
        const char* name;
        Ending ending;
        int holdAt;
    };
    const Case cases[] = {
        {"quit during the copy", Quit, 1},
        {"quit during the facts", Quit, whole / 2},
        {"quit at the last check", Quit, whole - 1},
        {"cleared during the copy", Clear, 2},
        {"cleared during the facts", Clear, whole / 2},
        {"a new mesh during the copy", NewMesh, 1},
        {"a new mesh during the facts", NewMesh, whole / 2 + 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Holder holder(c.holdAt);
        auto job = std::make_unique<NMeshFactsJob>(holder.probe());
        job->start(mesh);
        holder.waitUntil(holder.reached);
        if (c.ending == Clear) {
            job->clear();
            EXPECT_FALSE(job->ready());
        } else if (c.ending == NewMesh) {
            {
                std::lock_guard<std::mutex> lock(holder.mutex);
                holder.anotherRun = true;
            }
            job->start(next);
        }
        if (c.ending != Quit)
            holder.waitUntil(holder.released);
        {
            std::lock_guard<std::mutex> lock(holder.mutex);
            holder.destroying = true;
        }
        job.reset();
        std::lock_guard<std::mutex> lock(holder.mutex);
        EXPECT_TRUE(holder.stopAsked);
        if (c.ending != Quit) {
            EXPECT_TRUE(holder.askedBeforeDestroying);
        }
        // The worker stopped at the check it was held at: the destruction
        // (or the clear, or the new start) waited for nothing more.
        EXPECT_EQ(holder.checks, c.holdAt);
        if (c.ending == NewMesh) {
            EXPECT_GT(holder.otherChecks, 0);
        }
    }
}

namespace {

// A large grid with what the counts must see: a fin of three faces on one
// inner edge (a non-manifold edge), a triangle touching the grid at one
// corner only (a non-manifold vertex) and a piece apart.
void makeLargeAwkwardMesh(Nemra& mesh) {
    constexpr int n = 220, row = n + 1;
    makeGrid(mesh, n);
    // Each triangle joins the grid's vertices a and b (-1: none) with new
    // corners at the positions given.
    auto addTriangle = [&mesh](int a, int b, std::vector<vcg::Point3f> fresh) {
        const size_t at = mesh.vert.size();
        vcg::tri::Allocator<Nemra>::AddVertices(mesh, fresh.size());
        for (size_t k = 0; k < fresh.size(); ++k)
            mesh.vert[at + k].P() = fresh[k];
        int corners[3] = {a, b, -1};
        int next = int(at);
        for (int& c : corners)
            if (c < 0)
                c = next++;
        auto f = vcg::tri::Allocator<Nemra>::AddFaces(mesh, 1);
        for (int k = 0; k < 3; ++k)
            f->V(k) = &mesh.vert[size_t(corners[k])];
    };
    addTriangle(50 * row + 50, 50 * row + 51, {{50.5f, 50, 3}});
    addTriangle(0, -1, {{-1, -1, 2}, {-2, 0, 2}});
    addTriangle(-1, -1, {{500, 0, 0}, {501, 0, 0}, {500, 1, 0}});
}

} // namespace

// The facts' own adjacency (sorted in pieces, merged with checks) gives the
// library's counts, on a mesh large enough for several merges.
TEST(MeshFactsCancel, CountsAsTheLibraryCountsOnALargeMesh) {
    Nemra mesh;
    makeLargeAwkwardMesh(mesh);
    ASSERT_GT(mesh.fn * 3, 4 * (1 << 16));
    NMeshProblems problems;
    const NMeshFacts f = computeMeshFacts(mesh, &problems);

    vcg::tri::UpdateTopology<Nemra>::FaceFace(mesh);
    int border = 0;
    for (NFace& face : mesh.face)
        for (int z = 0; z < 3; ++z)
            border += vcg::face::IsBorder(face, z);
    EXPECT_EQ(f.boundaryEdges, border);
    EXPECT_EQ(f.nonManifoldEdges, 1);
    EXPECT_EQ(f.components, vcg::tri::Clean<Nemra>::CountConnectedComponents(mesh));
    EXPECT_EQ(f.components, 3);
    EXPECT_EQ(f.nonManifoldVertices, vcg::tri::Clean<Nemra>::CountNonManifoldVertexFF(mesh, false));
    EXPECT_EQ(f.nonManifoldVertices, 1);
    EXPECT_EQ(problems.nonManifoldEdges.size(), 6u);
}
