// The mesh facts of the generated tori, as the viewer's worker computes them
// after a load: the copy of the live mesh, the facts on the copy, and the
// whole job from its start on the main thread until the facts are there, and
// what a Quit during the job waits for: the job destroyed a given time after
// its start.
//
//   nemra_bench_facts <mesh folder> [benchmark options]
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>

#include "base/NStatus.h"
#include "facts/NMeshFacts.h"
#include "facts/NMeshFactsJob.h"
#include "formats/NMeshLoad.h"
#include "formats/NStatusText.h"

namespace {

std::string g_sMeshDir = "bench-meshes";

bool loadOrSkip(benchmark::State& state, Nemra& mesh, const std::string& file) {
    const std::string path = g_sMeshDir + "/" + file;
    const int loaded = loadMesh(mesh, path.c_str());
    if (loaded != NStatusOk)
        state.SkipWithError(describeStatus(loaded));
    return loaded == NStatusOk;
}

void copyMesh(benchmark::State& state, const std::string& file) {
    Nemra mesh;
    if (!loadOrSkip(state, mesh, file))
        return;
    for (auto _ : state) {
        Nemra copy;
        copyLiveMesh(mesh, copy);
        benchmark::DoNotOptimize(copy.face.data());
    }
    state.counters["faces"] = mesh.fn;
}

void facts(benchmark::State& state, const std::string& file) {
    Nemra mesh;
    if (!loadOrSkip(state, mesh, file))
        return;
    for (auto _ : state) {
        NMeshProblems problems;
        const NMeshFacts f = computeMeshFacts(mesh, &problems);
        benchmark::DoNotOptimize(f.area);
        if (!f.closed() || f.components != 1)
            state.SkipWithError("the torus is not one closed piece");
    }
    state.counters["faces"] = mesh.fn;
}

// What the viewer waits for: start on the main thread (which returns at
// once), then the worker's copy and facts.
void job(benchmark::State& state, const std::string& file) {
    Nemra mesh;
    if (!loadOrSkip(state, mesh, file))
        return;
    double startMs = 0;
    for (auto _ : state) {
        NMeshFactsJob facts;
        const auto t0 = std::chrono::steady_clock::now();
        facts.start(mesh);
        startMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
                       .count();
        while (!facts.ready())
            std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    state.counters["faces"] = mesh.fn;
    state.counters["start_ms"] = startMs / double(state.iterations());
}

// A Quit during the job: the job is destroyed delayMs after its start (0:
// at once, during the copy), and the destruction timed.
void quitDuringJob(benchmark::State& state, const std::string& file, int delayMs) {
    Nemra mesh;
    if (!loadOrSkip(state, mesh, file))
        return;
    double quitMs = 0, worstMs = 0;
    for (auto _ : state) {
        auto facts = std::make_unique<NMeshFactsJob>();
        facts->start(mesh);
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
        const auto t0 = std::chrono::steady_clock::now();
        facts.reset();
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
                .count();
        quitMs += ms;
        worstMs = std::max(worstMs, ms);
    }
    state.counters["quit_ms"] = quitMs / double(state.iterations());
    state.counters["worst_quit_ms"] = worstMs;
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (argc > 1)
        g_sMeshDir = argv[1];
    for (const char* name : {"torus-1m.stl", "torus-5m.stl"}) {
        const std::string file = name;
        const int iterations = file == "torus-1m.stl" ? 5 : 2;
        benchmark::RegisterBenchmark(("FactsCopy/" + file).c_str(),
                                     [file](benchmark::State& s) { copyMesh(s, file); })
            ->Iterations(iterations)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("FactsOfCopy/" + file).c_str(),
                                     [file](benchmark::State& s) { facts(s, file); })
            ->Iterations(iterations)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("FactsJob/" + file).c_str(),
                                     [file](benchmark::State& s) { job(s, file); })
            ->Iterations(iterations)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }
    for (int delayMs : {0, 100, 400, 800, 1200, 1600, 2000}) {
        const std::string file = "torus-5m.stl";
        benchmark::RegisterBenchmark(
            ("FactsQuit/" + file + "/" + std::to_string(delayMs)).c_str(),
            [file, delayMs](benchmark::State& s) { quitDuringJob(s, file, delayMs); })
            ->Iterations(3)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
