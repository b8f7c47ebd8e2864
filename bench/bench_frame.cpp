// NWindow::drawFrame in each render mode with a 1M-facet mesh on the
// offscreen context, side by side with the bare draw of the same arrays:
// glClear, one glDrawArrays and nothing else. Every frame ends with
// glFinish, so the rendering itself is timed, not only its submission.
//
//   nemra_bench_frame <mesh folder> [benchmark options]
#include <benchmark/benchmark.h>

#include <GL/gl.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "base/NStatus.h"
#include "formats/NStatusText.h"
#include "NAllocationCounter.h"
#include "NOffscreenContext.h"
#include "scene/NRenderMode.h"
#include "scene/NWindow.h"

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;

NWindow* g_pScene = nullptr;

struct PairedFigures {
    double frameMs, bareMs;
};
std::map<std::string, PairedFigures> g_oPaired;

struct ModeInfo {
    int mode;
    const char* name;
    GLenum primitive;
    bool lit;
};
const ModeInfo kModes[] = {
    {Box, "Box", GL_LINES, false},          {Points, "Points", GL_POINTS, false},
    {Wire, "Wire", GL_LINES, false},        {Flat, "Flat", GL_TRIANGLES, true},
    {Smooth, "Smooth", GL_TRIANGLES, true},
};

GLsizei vertexCount(int mode, int faces) {
    switch (mode) {
    case Box: return 24;
    case Wire: return 6 * faces;
    default: return 3 * faces;
    }
}

void frame(benchmark::State& state, const ModeInfo& m) {
    NWindow& scene = *g_pScene;
    if (scene.renderMeshMode(m.mode) != NStatusOk) {
        state.SkipWithError("arrays could not be built");
        return;
    }
    size_t allocations = 0;
    for (auto _ : state) {
        const size_t before = NAllocationCounter::allocations();
        scene.drawFrame();
        allocations += NAllocationCounter::allocations() - before;
        glFinish();
    }
    state.counters["allocations_per_frame"] = double(allocations) / double(state.iterations());
}

// The bare draw's state: the scene's matrices set once, the arrays bound
// once, lighting as the mode has it.
void beginBare(const ModeInfo& m) {
    NWindow& scene = *g_pScene;
    NObject& object = scene.m_oObject;
    glLoadIdentity();
    scene.m_oCamera.applyView();
    const vcg::Box3f& box = object.m_oMesh.bbox;
    glTranslatef(-(box.min[0] + box.max[0]) / 2, -(box.min[1] + box.max[1]) / 2,
                 -(box.min[2] + box.max[2]) / 2);
    glColor4f(1.0f, 0.5f, 0.0f, 1.0f);
    if (!m.lit)
        glDisable(GL_LIGHTING);
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, object.m_fVertexes.get());
    if (m.lit) {
        glEnableClientState(GL_NORMAL_ARRAY);
        glNormalPointer(GL_FLOAT, 0, object.m_fNormals.get());
    }
}

void endBare() {
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glEnable(GL_LIGHTING);
}

// One bare frame: a clear and the one draw call.
void bareFrame(const ModeInfo& m, GLsizei count) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDrawArrays(m.primitive, 0, count);
    glFinish();
}

void bare(benchmark::State& state, const ModeInfo& m) {
    NWindow& scene = *g_pScene;
    if (scene.renderMeshMode(m.mode) != NStatusOk) {
        state.SkipWithError("arrays could not be built");
        return;
    }
    const GLsizei count = vertexCount(m.mode, scene.m_oObject.m_oMesh.fn);
    beginBare(m);
    for (auto _ : state)
        bareFrame(m, count);
    endBare();
}

// drawFrame and the bare draw by turns, one frame each per iteration, so
// that both see the same load on the machine.
void paired(benchmark::State& state, const ModeInfo& m) {
    using Clock = std::chrono::steady_clock;
    NWindow& scene = *g_pScene;
    if (scene.renderMeshMode(m.mode) != NStatusOk) {
        state.SkipWithError("arrays could not be built");
        return;
    }
    const GLsizei count = vertexCount(m.mode, scene.m_oObject.m_oMesh.fn);
    double frameMs = 0, bareMs = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        scene.drawFrame();
        glFinish();
        frameMs += std::chrono::duration<double, std::milli>(Clock::now() - t0).count();

        state.PauseTiming();
        beginBare(m);
        state.ResumeTiming();
        t0 = Clock::now();
        bareFrame(m, count);
        bareMs += std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        state.PauseTiming();
        endBare();
        state.ResumeTiming();
    }
    const double n = double(state.iterations());
    state.counters["drawFrame_ms"] = frameMs / n;
    state.counters["bare_ms"] = bareMs / n;
    state.counters["ratio"] = frameMs / bareMs;
    g_oPaired[m.name] = {frameMs / n, bareMs / n};
}

// Flat with the edges drawn over the faces: the cost of Show Edges.
void flatWithEdges(benchmark::State& state) {
    NWindow& scene = *g_pScene;
    if (scene.renderMeshMode(Flat) != NStatusOk || scene.setShowEdges(true) != NStatusOk) {
        state.SkipWithError("arrays could not be built");
        return;
    }
    for (auto _ : state) {
        scene.drawFrame();
        glFinish();
    }
    scene.setShowEdges(false);
}

void clearOnly(benchmark::State& state) {
    for (auto _ : state) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glFinish();
    }
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    const std::string dir = argc > 1 ? argv[1] : "bench-meshes";
    const std::string path = dir + "/torus-1m.stl";

    NOffscreenContext context(kWidth, kHeight);
    if (!context.ok()) {
        std::fprintf(stderr, "no offscreen OpenGL context: %s\n", context.error().c_str());
        return 1;
    }
    auto scene = std::make_unique<NWindow>();
    g_pScene = scene.get();
    scene->reshape(vcg::Point2i(kWidth, kHeight));
    const int opened = scene->openMesh(path.c_str());
    if (opened != NStatusOk) {
        std::fprintf(stderr, "%s: %s\n", path.c_str(), describeStatus(opened));
        return 1;
    }
    std::printf("%s: %d faces, %dx%d view, %s\n", path.c_str(), scene->m_oObject.m_oMesh.fn, kWidth,
                kHeight, reinterpret_cast<const char*>(glGetString(GL_RENDERER)));

    benchmark::RegisterBenchmark("Clear", clearOnly)
        ->Unit(benchmark::kMillisecond)
        ->Repetitions(3)
        ->ReportAggregatesOnly(true);
    for (const ModeInfo& m : kModes) {
        benchmark::RegisterBenchmark((std::string("DrawFrame/") + m.name).c_str(),
                                     [&m](benchmark::State& s) { frame(s, m); })
            ->Unit(benchmark::kMillisecond)
            ->Repetitions(3)
            ->ReportAggregatesOnly(true);
        benchmark::RegisterBenchmark((std::string("BareDraw/") + m.name).c_str(),
                                     [&m](benchmark::State& s) { bare(s, m); })
            ->Unit(benchmark::kMillisecond)
            ->Repetitions(3)
            ->ReportAggregatesOnly(true);
    }
    benchmark::RegisterBenchmark("DrawFrame/FlatWithEdges", flatWithEdges)
        ->Unit(benchmark::kMillisecond)
        ->Repetitions(3)
        ->ReportAggregatesOnly(true);
    for (const ModeInfo& m : kModes)
        benchmark::RegisterBenchmark((std::string("Paired/") + m.name).c_str(),
                                     [&m](benchmark::State& s) { paired(s, m); })
            ->Unit(benchmark::kMillisecond)
            ->MinTime(m.mode == Box ? 1.0 : 4.0);

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    std::printf("\ndrawFrame against the bare draw (clear + one glDrawArrays), frame by frame "
                "by turns:\n");
    std::printf("  %-8s %14s %14s %8s\n", "mode", "drawFrame ms", "bare ms", "ratio");
    for (const ModeInfo& m : kModes) {
        const auto it = g_oPaired.find(m.name);
        if (it == g_oPaired.end())
            continue;
        std::printf("  %-8s %14.3f %14.3f %8.3f\n", m.name, it->second.frameMs, it->second.bareMs,
                    it->second.frameMs / it->second.bareMs);
    }
    return 0;
}
