// NObject::load and setRenderMode(Flat), step by step, on the generated
// meshes: milliseconds and memory for the import, each clean-up step and the
// array building. Run it once per file (--benchmark_filter) so that the
// process's peak resident size belongs to that file alone.
//
//   nemra_bench_load <mesh folder> [benchmark options]
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <vcg/complex/algorithms/clean.h>
#include <vcg/complex/algorithms/update/bounding.h>

#include "base/NMemoryFile.h"
#include "base/NStatus.h"
#include "facts/NClosedSurface.h"
#include "formats/NFileTypes.h"
#include "formats/NStatusText.h"
#include "NAllocationCounter.h"
#include "NMeshCleanup.h"
#include "scene/NObject.h"
#include "scene/NRenderMode.h"

namespace {

std::string g_sMeshDir = "bench-meshes";

constexpr double kMiB = 1024.0 * 1024.0;

// Peak resident size of the process so far.
double maxResidentMiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss * 1024.0 / kMiB;
}

// Resident size now.
double residentMiB() {
    long pages = 0, resident = 0;
    std::ifstream statm("/proc/self/statm");
    statm >> pages >> resident;
    return resident * double(sysconf(_SC_PAGESIZE)) / kMiB;
}

struct Step {
    const char* name;
    std::function<void(NObject&, const std::string&)> run;
};

// The same steps, in the same order, as NObject::load (formats/src/NMeshLoad.cpp with
// cleanUpMesh of NMeshCleanup.cpp) followed by setRenderMode(Flat); the check
// that allows back-face culling, which setRenderMode makes, is also timed on
// its own.
std::vector<Step> loadSteps() {
    return {
        {"import",
         [](NObject& o, const std::string& path) {
             o.m_oMesh.Clear();
             const char* p = path.c_str();
             const NFileType* type = fileTypeOfPath(p);
             const int rc = type ? type->read(o.m_oMesh, p, p, nullptr) : int(NStatusNotMeshPath);
             if (rc != NStatusOk)
                 std::fprintf(stderr, "%s: %s\n", path.c_str(), describeStatus(rc));
         }},
        {"zero_normals",
         [](NObject& o, const std::string&) {
             for (NVertex& v : o.m_oMesh.vert)
                 v.N() = vcg::Point3f(0, 0, 0);
         }},
        {"bounding_box",
         [](NObject& o, const std::string&) { vcg::tri::UpdateBounding<Nemra>::Box(o.m_oMesh); }},
        // An importer that merged equal corners (STL's) leaves only faces
        // with two equal corners to remove.
        {"remove_duplicate_vertex",
         [](NObject& o, const std::string& path) {
             const NFileType* type = fileTypeOfPath(path.c_str());
             if (type && type->readerMergesVertices)
                 removeDegenerateFaces(o.m_oMesh);
             else
                 vcg::tri::Clean<Nemra>::RemoveDuplicateVertex(o.m_oMesh, true);
         }},
        {"normals", [](NObject& o, const std::string&) { computeNormals(o.m_oMesh); }},
        {"closed_outward_check",
         [](NObject& o, const std::string&) {
             benchmark::DoNotOptimize(isClosedOutward(o.m_oMesh));
         }},
        {"arrays_flat", [](NObject& o, const std::string&) { o.setRenderMode(Flat); }},
    };
}

using Clock = std::chrono::steady_clock;

struct StepFigures {
    std::string name;
    double ms, peakHeapMiB, heapAfterMiB, maxRssMiB, rssAfterMiB;
};
struct FileFigures {
    std::string file;
    long faces, vertices;
    std::vector<StepFigures> steps;
};
std::vector<FileFigures> g_oFigures;

void loadStepByStep(benchmark::State& state, const std::string& file) {
    const std::string path = g_sMeshDir + "/" + file;
    const std::vector<Step> steps = loadSteps();
    std::vector<double> ms(steps.size(), 0.0);
    std::vector<double> peakHeap(steps.size(), 0.0), maxRss(steps.size(), 0.0);
    std::vector<double> heapAfter(steps.size(), 0.0), rssAfter(steps.size(), 0.0);
    bool first = true;
    for (auto _ : state) {
        NObject object;
        for (size_t i = 0; i < steps.size(); ++i) {
            NAllocationCounter::resetPeak();
            const auto t0 = Clock::now();
            steps[i].run(object, path);
            ms[i] += std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
            // Memory from the first pass only: later passes start from the
            // process's peak of the first.
            if (first) {
                peakHeap[i] = NAllocationCounter::peakBytes() / kMiB;
                heapAfter[i] = NAllocationCounter::bytesInUse() / kMiB;
                maxRss[i] = maxResidentMiB();
                rssAfter[i] = residentMiB();
            }
        }
        benchmark::DoNotOptimize(object.m_fVertexes.get());
        state.counters["faces"] = object.m_oMesh.fn;
        state.counters["vertices"] = object.m_oMesh.vn;
        first = false;
    }
    const double n = double(state.iterations());
    FileFigures figures{file, long(state.counters["faces"]), long(state.counters["vertices"]), {}};
    for (size_t i = 0; i < steps.size(); ++i) {
        figures.steps.push_back(
            {steps[i].name, ms[i] / n, peakHeap[i], heapAfter[i], maxRss[i], rssAfter[i]});
    }
    g_oFigures.push_back(figures);
}

void printFigures() {
    for (const FileFigures& f : g_oFigures) {
        std::printf("\n%s: %ld faces, %ld vertices after the clean-up\n", f.file.c_str(), f.faces,
                    f.vertices);
        std::printf("  %-26s %10s %14s %14s %14s %14s\n", "step", "ms", "peak heap MiB",
                    "heap after", "max RSS MiB", "RSS after");
        double total = 0;
        for (const StepFigures& s : f.steps) {
            total += s.ms;
            std::printf("  %-26s %10.1f %14.1f %14.1f %14.1f %14.1f\n", s.name.c_str(), s.ms,
                        s.peakHeapMiB, s.heapAfterMiB, s.maxRssMiB, s.rssAfterMiB);
        }
        std::printf("  %-26s %10.1f\n", "total", total);
    }
}

// The real thing in one piece, to check that the steps above add up to it.
void loadWhole(benchmark::State& state, const std::string& file) {
    const std::string path = g_sMeshDir + "/" + file;
    for (auto _ : state) {
        NObject object;
        const int loaded = object.load(path.c_str());
        const int built = object.setRenderMode(Flat);
        if (loaded != NStatusOk || built != NStatusOk)
            state.SkipWithError(describeStatus(loaded != NStatusOk ? loaded : built));
        benchmark::DoNotOptimize(object.m_fVertexes.get());
    }
}

// The import of the file on disk and of the viewer's in-memory copy of it
// (held as the open road holds it, the copy itself not timed), by turns, in
// one run: what reading the copy where it lies saves.
void importByTurns(benchmark::State& state, const std::string& file) {
    const std::string path = g_sMeshDir + "/" + file;
    const NFileType* type = fileTypeOfPath(path.c_str());
    NMemoryFile memory;
    int held = NStatusOk;
    if (!type || !memory.holdFile(path.c_str(), held) || held != NStatusOk) {
        state.SkipWithError("the file cannot be held in memory");
        return;
    }
    double ms[2] = {0, 0};
    for (auto _ : state) {
        for (int inMemory = 0; inMemory < 2; ++inMemory) {
            Nemra mesh;
            const char* read = inMemory ? memory.path().c_str() : path.c_str();
            const auto t0 = Clock::now();
            const int rc = type->read(mesh, read, path.c_str(), nullptr);
            ms[inMemory] += std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
            if (rc != NStatusOk)
                state.SkipWithError(describeStatus(rc));
        }
    }
    const double n = double(state.iterations());
    state.counters["disk_ms"] = ms[0] / n;
    state.counters["memory_ms"] = ms[1] / n;
    state.counters["memory/disk"] = ms[0] > 0 ? ms[1] / ms[0] : 0;
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (argc > 1)
        g_sMeshDir = argv[1];

    struct File {
        const char* name;
        int iterations;
    };
    const File files[] = {
        {"torus-100k.stl", 10}, {"torus-1m.stl", 3}, {"torus-5m.stl", 2}, {"torus-1m-ascii.stl", 3},
        {"torus-1m.obj", 3},    {"torus-1m.ply", 3}, {"torus-1m.3mf", 3},
    };
    for (const File& f : files) {
        const std::string file = f.name;
        benchmark::RegisterBenchmark(("LoadSteps/" + file).c_str(),
                                     [file](benchmark::State& s) { loadStepByStep(s, file); })
            ->Iterations(f.iterations)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("LoadWhole/" + file).c_str(),
                                     [file](benchmark::State& s) { loadWhole(s, file); })
            ->Iterations(f.iterations)
            ->Unit(benchmark::kMillisecond);
    }
    for (const File& f : files) {
        const std::string file = f.name;
        benchmark::RegisterBenchmark(("ImportByTurns/" + file).c_str(),
                                     [file](benchmark::State& s) { importByTurns(s, file); })
            ->Iterations(f.iterations)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    printFigures();
    return 0;
}
