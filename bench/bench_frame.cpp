// NWindow::drawFrame in each render mode with a 1M-facet mesh on the
// offscreen context, side by side with the bare draw of the same arrays:
// glClear, one glDrawArrays and nothing else. Every frame ends with
// glFinish, so the rendering itself is timed, not only its submission.
// Then Flat's arrays drawn four ways by turns (client arrays, a buffer
// object, a display list, and Smooth's shared vertices by glDrawElements
// from buffer objects), and a moving frame with the stand-in against the
// still one; and each mode's still frame drawn on one thread against the
// same frame split over the scene's threads.
//
//   nemra_bench_frame <mesh folder> [benchmark options]
#include <benchmark/benchmark.h>

#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>

#include <vector>

#include <chrono>
#include <cstdio>
#include <cstdlib>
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

// Set in main before the benchmarks run and owned there. All benchmarks share this one scene, so a
// mode or flag that one of them sets is still set when the next begins, unless it puts it back.
NWindow* g_pScene = nullptr;

// Keeps the text before the third space, the 1, 5 and 15 minute averages: "0.52 0.48 0.40 1/300
// 1234" becomes "0.52 0.48 0.40". When the file cannot be read the result is empty: each failed
// find gives npos, npos + 1 wraps to 0, and substr takes the whole empty string.
std::string loadAverage() {
    char text[64] = {};
    if (FILE* f = std::fopen("/proc/loadavg", "r")) {
        if (!std::fgets(text, sizeof text, f))
            text[0] = 0;
        std::fclose(f);
    }
    std::string s(text);
    return s.substr(0, s.find(' ', s.find(' ', s.find(' ') + 1) + 1));
}

// Mean milliseconds of two ways of drawing. g_oSplit uses the same type with other meanings:
// frameMs holds the one-thread frame and bareMs the split one.
struct PairedFigures {
    double frameMs, bareMs;
};
// Filled by paired, keyed by mode name, and printed at the end of main. The library may call a
// benchmark several times while it looks for an iteration count; a later call overwrites the
// entry, so the last one stands.
std::map<std::string, PairedFigures> g_oPaired;

// What the bare draw needs to know of a mode. primitive must fit the way the scene lays out that
// mode's arrays, and lit decides whether normals are bound and lighting stays on.
struct ModeInfo {
    int mode;
    const char* name;
    GLenum primitive;
    bool lit;
};
// At namespace scope because the registered lambdas keep references to the elements and run long
// after the loops that made them.
const ModeInfo kModes[] = {
    {Box, "Box", GL_LINES, false},          {Points, "Points", GL_POINTS, false},
    {Wire, "Wire", GL_LINES, false},        {Flat, "Flat", GL_TRIANGLES, true},
    {Smooth, "Smooth", GL_TRIANGLES, true},
};

// Vertices, not primitives: a box has 12 edges of 2 ends each, Wire draws 3 edges a face with 2
// ends each, and the others take 3 corners a face. For 1000000 faces that is 6000000 for Wire and
// 3000000 for Flat.
GLsizei vertexCount(int mode, int faces) {
    switch (mode) {
    case Box: return 24;
    case Wire: return 6 * faces;
    default: return 3 * faces;
    }
}

void frame(benchmark::State& state, const ModeInfo& m) {
    NWindow& scene = *g_pScene;
    // The mode is set, and its arrays built, before the loop, so that the building is not timed.
    if (scene.renderMeshMode(m.mode) != NStatusOk) {
        state.SkipWithError("arrays could not be built");
        return;
    }
    size_t allocations = 0;
    for (auto _ : state) {
        // The counter covers the whole program, so allocations by other threads during drawFrame
        // count too. Those made inside glFinish are left out.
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
    // Moves the middle of the bounding box to the origin. It comes after the view because OpenGL
    // applies the last matrix to the vertices first. A box from 0 to 4 along x is shifted by -2.
    glTranslatef(-(box.min[0] + box.max[0]) / 2, -(box.min[1] + box.max[1]) / 2,
                 -(box.min[2] + box.max[2]) / 2);
    glColor4f(1.0f, 0.5f, 0.0f, 1.0f);
    if (!m.lit)
        glDisable(GL_LIGHTING);
    glEnableClientState(GL_VERTEX_ARRAY);
    // With no buffer object bound to GL_ARRAY_BUFFER this is an address in client memory; with one
    // bound it would be taken as an offset into it. drawPaths unbinds its buffers for this reason.
    glVertexPointer(3, GL_FLOAT, 0, object.m_fVertexes.get());
    if (m.lit) {
        glEnableClientState(GL_NORMAL_ARRAY);
        glNormalPointer(GL_FLOAT, 0, object.m_fNormals.get());
    }
}

// Undoes the client arrays and turns lighting back on for the next drawFrame. Disabling the normal
// array where it was not enabled does no harm. The matrix, the colour and the array pointers stay
// as they are.
void endBare() {
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glEnable(GL_LIGHTING);
}

// One bare frame: a clear and the one draw call.
void bareFrame(const ModeInfo& m, GLsizei count) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDrawArrays(m.primitive, 0, count);
    // Waits until the drawing is done; without it the clock would stop once the commands were
    // handed over.
    glFinish();
}

void bare(benchmark::State& state, const ModeInfo& m) {
    NWindow& scene = *g_pScene;
    if (scene.renderMeshMode(m.mode) != NStatusOk) {
        state.SkipWithError("arrays could not be built");
        return;
    }
    // The count must match the arrays that renderMeshMode has just built, so it is read after that
    // call.
    const GLsizei count = vertexCount(m.mode, scene.m_oObject.m_oMesh.fn);
    // Outside the loop, so the iterations time the clear, the draw and the finish alone.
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

        // The change of state between the two draws is kept out of the library's time. The
        // drawFrame_ms and bare_ms figures miss it as well, since t0 is taken anew after
        // beginBare.
        state.PauseTiming();
        beginBare(m);
        state.ResumeTiming();
        t0 = Clock::now();
        bareFrame(m, count);
        bareMs += std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        state.PauseTiming();
        // Must come before the next drawFrame, which would otherwise start with the bare draw's
        // lighting and client arrays.
        endBare();
        state.ResumeTiming();
    }
    const double n = double(state.iterations());
    state.counters["drawFrame_ms"] = frameMs / n;
    state.counters["bare_ms"] = bareMs / n;
    // The sums may be divided directly, as both cover the same number of frames. 12 ms against 10
    // ms gives 1.2: the scene's frame costs a fifth more than the bare draw.
    state.counters["ratio"] = frameMs / bareMs;
    g_oPaired[m.name] = {frameMs / n, bareMs / n};
}

// Flat's arrays drawn by each way in turn, one frame each per iteration.
void drawPaths(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    NWindow& scene = *g_pScene;
    if (scene.renderMeshMode(Flat) != NStatusOk) {
        state.SkipWithError("arrays could not be built");
        return;
    }
    const NObject& object = scene.m_oObject;
    const Nemra& mesh = object.m_oMesh;
    const GLsizei count = 3 * mesh.fn;
    // Three floats a vertex: 1000000 faces make 3000000 * 3 * 4 = 36000000 bytes. The casts come
    // first so that the product is formed in the wider type.
    const auto bytes = GLsizeiptr(count) * 3 * GLsizeiptr(sizeof(float));
    GLuint buffers[4];
    glGenBuffers(4, buffers);
    glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
    glBufferData(GL_ARRAY_BUFFER, bytes, object.m_fVertexes.get(), GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, buffers[1]);
    glBufferData(GL_ARRAY_BUFFER, bytes, object.m_fNormals.get(), GL_STATIC_DRAW);
    // Smooth's shared vertices: positions and normals a vertex, indices a corner.
    std::vector<float> shared(6 * mesh.vert.size());
    // Six floats a vertex, position then normal. Deleted vertices are copied too, which keeps a
    // vertex's place here equal to its place in mesh.vert, as the indices below expect.
    for (size_t i = 0; i < mesh.vert.size(); ++i)
        for (int c = 0; c < 3; ++c) {
            shared[6 * i + c] = mesh.vert[i].cP()[c];
            shared[6 * i + 3 + c] = mesh.vert[i].cN()[c];
        }
    std::vector<GLuint> indices;
    // The vertex pointer minus the start of the vertex array gives the index. Deleted faces are
    // skipped, so there are 3 * fn indices, the same count that glDrawElements is given.
    for (const NFace& f : mesh.face)
        if (!f.IsD())
            for (int j = 0; j < 3; ++j)
                indices.push_back(GLuint(f.cV(j) - mesh.vert.data()));
    glBindBuffer(GL_ARRAY_BUFFER, buffers[2]);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(shared.size() * sizeof(float)), shared.data(),
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[3]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(GLuint)),
                 indices.data(), GL_STATIC_DRAW);
    // Both bindings are cleared before beginBare, which passes client memory addresses.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);

    const ModeInfo flat = {Flat, "Flat", GL_TRIANGLES, true};
    beginBare(flat);
    const GLuint list = glGenLists(1);
    // Compiling reads the client arrays at once and stores their contents in the list, so
    // beginBare has to come first. Later changes of the array pointers do not touch the list.
    glNewList(list, GL_COMPILE);
    glDrawArrays(GL_TRIANGLES, 0, count);
    glEndList();

    // Sums by way: 0 client arrays, 1 buffer objects, 2 display list, 3 shared vertices with
    // indices. The counters at the end use the same order.
    double ms[4] = {};
    // The pointer and binding calls inside draw are timed as part of the way, and so are the clear
    // and the finish, which cost all four the same work.
    auto timed = [&](int way, const auto& draw) {
        const auto t0 = Clock::now();
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        draw();
        glFinish();
        ms[way] += std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    };
    for (auto _ : state) {
        timed(0, [&] {
            // Set again in each iteration because the way drawn last in the previous one left the
            // pointers on its buffer object.
            glVertexPointer(3, GL_FLOAT, 0, object.m_fVertexes.get());
            glNormalPointer(GL_FLOAT, 0, object.m_fNormals.get());
            glDrawArrays(GL_TRIANGLES, 0, count);
        });
        timed(1, [&] {
            // glVertexPointer and glNormalPointer remember the buffer bound at the moment of the
            // call. That is why two buffers can be bound in turn and GL_ARRAY_BUFFER cleared
            // before the draw.
            glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
            glVertexPointer(3, GL_FLOAT, 0, nullptr);
            glBindBuffer(GL_ARRAY_BUFFER, buffers[1]);
            glNormalPointer(GL_FLOAT, 0, nullptr);
            glBindBuffer(GL_ARRAY_BUFFER, 0);
            glDrawArrays(GL_TRIANGLES, 0, count);
        });
        timed(2, [&] { glCallList(list); });
        timed(3, [&] {
            glBindBuffer(GL_ARRAY_BUFFER, buffers[2]);
            // The stride is 6 floats, 24 bytes, from one vertex to the next; the normals begin 12
            // bytes into the buffer.
            glVertexPointer(3, GL_FLOAT, 6 * sizeof(float), nullptr);
            glNormalPointer(GL_FLOAT, 6 * sizeof(float),
                            reinterpret_cast<const void*>(3 * sizeof(float)));
            glBindBuffer(GL_ARRAY_BUFFER, 0);
            // Unlike the array buffer, the index buffer is looked up when drawing, so it stays
            // bound until after glDrawElements. The nullptr there means offset 0 in this buffer.
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[3]);
            glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT, nullptr);
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        });
    }
    endBare();
    // The list and the buffers are made anew in each call of this function, so they are released
    // at its end.
    glDeleteLists(list, 1);
    glDeleteBuffers(4, buffers);
    const double n = double(state.iterations());
    state.counters["client_ms"] = ms[0] / n;
    state.counters["buffer_ms"] = ms[1] / n;
    state.counters["list_ms"] = ms[2] / n;
    state.counters["indexed_ms"] = ms[3] / n;
}

// A moving frame with the stand-in (made for the default budget) and a
// still one, by turns.
void standIn(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    NWindow& scene = *g_pScene;
    if (scene.renderMeshMode(Flat) != NStatusOk) {
        state.SkipWithError("arrays could not be built");
        return;
    }
    scene.standIn().setWanted(true);
    scene.standIn().meshChanged();
    scene.drawFrame();
    scene.standIn().waitUntilMade();
    double moving = 0, still = 0;
    for (auto _ : state) {
        // Switched on for one frame and off again before the other, so both kinds see the same
        // load on the machine. The loop leaves the view still.
        scene.setViewMoving(true);
        auto t0 = Clock::now();
        scene.drawFrame();
        glFinish();
        moving += std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        scene.setViewMoving(false);
        t0 = Clock::now();
        scene.drawFrame();
        glFinish();
        still += std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    }
    const double n = double(state.iterations());
    state.counters["moving_ms"] = moving / n;
    state.counters["still_ms"] = still / n;
    state.counters["stand_in_faces"] = double(scene.standIn().faceCount());
    scene.standIn().setWanted(false);
}

// The still frame drawn on this thread alone and split over the scene's
// threads (NSplitDraw), by turns, in each mode and with edges.
std::map<std::string, PairedFigures> g_oSplit;
// Both frames come from drawFrame with the same mode and edges; between them just the first
// argument of setDrawShares changes. The loop ends with the split setting in force, which is one
// reason to keep these benchmarks behind the others.
void splitPaired(benchmark::State& state, const ModeInfo& m, bool edges) {
    using Clock = std::chrono::steady_clock;
    NWindow& scene = *g_pScene;
    // Edges are asked for only once the mode is set; if that fails, || skips setShowEdges.
    if (scene.renderMeshMode(m.mode) != NStatusOk || scene.setShowEdges(edges) != NStatusOk) {
        state.SkipWithError("arrays could not be built");
        return;
    }
    const int shares = NWindow::defaultDrawShares();
    double plainMs = 0, splitMs = 0;
    for (auto _ : state) {
        scene.setDrawShares(1, 1);
        auto t0 = Clock::now();
        scene.drawFrame();
        glFinish();
        plainMs += std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        scene.setDrawShares(shares, 1);
        t0 = Clock::now();
        scene.drawFrame();
        glFinish();
        splitMs += std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    }
    // The scene is shared, so the edges are turned off again; left on, they would be drawn in
    // later benchmarks too.
    scene.setShowEdges(false);
    const double n = double(state.iterations());
    state.counters["plain_ms"] = plainMs / n;
    state.counters["split_ms"] = splitMs / n;
    state.counters["shares"] = shares;
    // Plain goes into frameMs and split into bareMs. The suffix keeps Flat and Flat+edges apart in
    // the table.
    g_oSplit[std::string(m.name) + (edges ? "+edges" : "")] = {plainMs / n, splitMs / n};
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
    // Puts the shared scene back, as drawFrame would go on drawing the edges for the benchmarks
    // that follow.
    scene.setShowEdges(false);
}

// The floor under the other figures: a clear and a finish with nothing drawn. Subtracting it from
// a bare draw leaves roughly the cost of the draw call.
void clearOnly(benchmark::State& state) {
    for (auto _ : state) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glFinish();
    }
}

} // namespace

int main(int argc, char** argv) {
    // Takes the library's own options out of argv, so that what is left in argv[1] is the mesh
    // folder. Reading argv earlier could mistake an option for it.
    benchmark::Initialize(&argc, argv);
    const std::string dir = argc > 1 ? argv[1] : "bench-meshes";
    // Names another file inside the mesh folder; without the variable the torus of 1M facets is
    // used.
    const char* file = std::getenv("BENCH_FRAME_MESH");
    const std::string path = dir + "/" + (file ? file : "torus-1m.stl");

    // Comes before the scene because OpenGL calls need a current context. Being declared first, it
    // is also destroyed last, after the scene has gone.
    NOffscreenContext context(kWidth, kHeight);
    if (!context.ok()) {
        std::fprintf(stderr, "no offscreen OpenGL context: %s\n", context.error().c_str());
        return 1;
    }
    auto scene = std::make_unique<NWindow>();
    // The pointer holds until main returns, which is after the benchmarks and the tables are done.
    g_pScene = scene.get();
    // The view gets the size of the offscreen context, so that the frames fill it.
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
    // Registering only stores the lambda; it runs in RunSpecifiedBenchmarks. Capturing m by
    // reference works because it refers to an element of kModes, not to a copy local to the loop.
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
    // One run of at least 4 seconds instead of three repetitions: the ways are compared within the
    // run, frame by frame.
    benchmark::RegisterBenchmark("DrawPaths/Flat", drawPaths)
        ->Unit(benchmark::kMillisecond)
        ->MinTime(4.0);
    benchmark::RegisterBenchmark("StandIn/Flat", standIn)
        ->Unit(benchmark::kMillisecond)
        ->MinTime(2.0);
    // Box draws 24 vertices whatever the mesh, so one second gives it plenty of frames; the modes
    // that grow with the mesh get four.
    for (const ModeInfo& m : kModes)
        benchmark::RegisterBenchmark((std::string("Paired/") + m.name).c_str(),
                                     [&m](benchmark::State& s) { paired(s, m); })
            ->Unit(benchmark::kMillisecond)
            ->MinTime(m.mode == Box ? 1.0 : 4.0);

    for (const ModeInfo& m : kModes)
        for (const bool edges : {false, true}) {
            // Edges are measured with the lit modes Flat and Smooth alone, which makes seven Split
            // benchmarks: five without edges and two with them.
            if (edges && !m.lit)
                continue;
            benchmark::RegisterBenchmark(
                (std::string("Split/") + m.name + (edges ? "WithEdges" : "")).c_str(),
                [&m, edges](benchmark::State& s) { splitPaired(s, m, edges); })
                ->Unit(benchmark::kMillisecond)
                ->MinTime(2.0);
        }

    // Fills g_oPaired and g_oSplit, which the tables below read; printing has to wait until it
    // returns.
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    std::printf("\ndrawFrame against the bare draw (clear + one glDrawArrays), frame by frame "
                "by turns:\n");
    std::printf("  %-8s %14s %14s %8s\n", "mode", "drawFrame ms", "bare ms", "ratio");
    for (const ModeInfo& m : kModes) {
        const auto it = g_oPaired.find(m.name);
        // A mode is missing when a benchmark filter left it out or its arrays could not be built;
        // its row is then skipped.
        if (it == g_oPaired.end())
            continue;
        std::printf("  %-8s %14.3f %14.3f %8.3f\n", m.name, it->second.frameMs, it->second.bareMs,
                    it->second.frameMs / it->second.bareMs);
    }
    // The load average is read here, after the runs, so it tells how busy the machine was towards
    // their end, the benchmarks' own threads included.
    std::printf("\nthe still frame on one thread against split over %d, frame by frame by turns "
                "(load %s):\n",
                NWindow::defaultDrawShares(), loadAverage().c_str());
    std::printf("  %-14s %10s %10s %8s\n", "mode", "plain ms", "split ms", "ratio");
    // Rows come in the order of the map's keys, by name, so Flat+edges follows Flat. The ratio is
    // split over plain: 20 ms plain and 8 ms split print 0.400, and a value below 1 means that
    // splitting was faster.
    for (const auto& [mode, figures] : g_oSplit)
        std::printf("  %-14s %10.3f %10.3f %8.3f\n", mode.c_str(), figures.frameMs, figures.bareMs,
                    figures.bareMs / figures.frameMs);
    return 0;
}
