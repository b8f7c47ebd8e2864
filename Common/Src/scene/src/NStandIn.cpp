/*
 * Draws a simplified mesh in place of the full one while the view moves, to keep frames near a
 * time budget. The first full draw of a mesh is timed; if it runs over the budget, a worker thread
 * copies part of the mesh and simplifies the copy to a face count scaled to that budget. Later
 * moving frames pick up the finished result, time it once and may order one smaller remake. A
 * worker reads the mesh only until its copy is made, so meshChanged must be called before the mesh
 * is altered or freed.
 */
#include "scene/NStandIn.h"

#include <GL/gl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <new>
#include <system_error>

#include "scene/NRenderMode.h"

// Shared by a job and its worker, which each hold a reference, so it outlives whichever lets go
// first. The mutex guards only copied; ok and mesh belong to the worker until done is set.
struct NStandIn::Run {
    NCancel cancel;
    std::mutex mutex;
    std::condition_variable copiedSignal;
    bool copied = false;
    std::atomic<bool> done{false};
    bool ok = false;
    NStandInMesh mesh;
};

// What the stand-in draws from beyond its own arrays, made for one mode:
// Wire's lines (and the edges over Flat and Smooth), Flat's corners with
// their faces' normals and colours.
struct NStandIn::Arrays {
    int mode = None;
    bool edges = false;
    std::vector<float> lines;
    std::vector<float> corners;
    std::vector<float> faceNormals;
    std::vector<unsigned char> cornerColours;
};

namespace {

// The faces the simplification is given, for each face of its target.
constexpr size_t kSourceFacesPerTarget = 16;

// The worker's niceness: a thread of its own is lowered alone on Linux.
constexpr int kWorkerNiceness = 10;

// The grey of the edges over the faces, as the full object draws them.
constexpr float kEdgeGrey = 0.15f;

void fillLines(const NStandInMesh& mesh, std::vector<float>& out) {
    // Three edges of two ends of three floats make 18 a face. The corner pairs are 0-1, 1-2 and
    // 2-0, and an edge shared by two faces is written twice.
    out.resize(18 * mesh.faceCount());
    float* at = out.data();
    for (size_t f = 0; f < mesh.faceCount(); ++f)
        for (int j = 0; j < 3; ++j)
            for (const int k : {j, (j + 1) % 3}) {
                const float* p = &mesh.positions[3 * size_t(mesh.indices[3 * f + k])];
                *at++ = p[0];
                *at++ = p[1];
                *at++ = p[2];
            }
}

// Flat's corners, each with its face's normal and, with colours, its vertex's
// colour.
void fillFlat(const NStandInMesh& mesh, bool colours, std::vector<float>& corners,
              std::vector<float>& normals, std::vector<unsigned char>& cornerColours) {
    const size_t faces = mesh.faceCount();
    // Corners are not shared here, since each face needs its own normal at them. Corner 1 of face
    // 2 has its y at 9*2 + 3*1 + 1 = 22.
    corners.resize(9 * faces);
    normals.resize(9 * faces);
    // Without colours the array stays empty, which is how prepareArrays later tells what was
    // built.
    if (colours)
        cornerColours.resize(12 * faces);
    for (size_t f = 0; f < faces; ++f) {
        vcg::Point3f p[3];
        for (int j = 0; j < 3; ++j) {
            const size_t v = mesh.indices[3 * f + j];
            p[j] = vcg::Point3f(&mesh.positions[3 * v]);
            for (int k = 0; k < 3; ++k)
                corners[9 * f + 3 * j + k] = p[j][k];
            if (colours)
                for (int k = 0; k < 4; ++k)
                    cornerColours[12 * f + 4 * j + k] = mesh.colours[4 * v + k];
        }
        const vcg::Point3f n = ((p[1] - p[0]) ^ (p[2] - p[0])).Normalize();
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k)
                normals[9 * f + 3 * j + k] = n[k];
    }
}

void drawUnlit(GLenum primitive, const float* vertexes, GLsizei count,
               const unsigned char* colours = nullptr) {
    // Expects lighting to be on at entry, as it is switched on again at the end whatever it was
    // before.
    glDisable(GL_LIGHTING);
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, vertexes);
    if (colours) {
        glEnableClientState(GL_COLOR_ARRAY);
        glColorPointer(4, GL_UNSIGNED_BYTE, 0, colours);
    }
    glDrawArrays(primitive, 0, count);
    if (colours)
        glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    glEnable(GL_LIGHTING);
}

} // namespace

NStandIn::NStandIn() {
    m_oFullDrawSeconds.fill(-1.0);
}

NStandIn::~NStandIn() {
    // All workers are told to stop before the first is joined, so that they wind down side by
    // side. A simplification already under way is not interrupted, and the join waits it out.
    for (Job* job : {&m_oDrawn, &m_oNext})
        if (job->run)
            job->run->cancel.request();
    for (Job& retired : m_oRetired)
        retired.run->cancel.request();
    for (Job* job : {&m_oDrawn, &m_oNext})
        if (job->thread.joinable())
            job->thread.join();
    for (Job& retired : m_oRetired)
        retired.thread.join();
}

void NStandIn::setWanted(bool wanted) {
    m_bWanted = wanted;
    // Dropping the results also clears the timing, so switching on again starts from a newly timed
    // full draw.
    if (!wanted)
        meshChanged();
}

// Lets go of a job without waiting for its simplification: it cancels, waits until the worker has
// finished with the mesh, then leaves the thread to be joined by reapFinished or the destructor.
void NStandIn::retire(Job& job) {
    if (job.run) {
        job.run->cancel.request();
        std::unique_lock<std::mutex> lock(job.run->mutex);
        job.run->copiedSignal.wait(lock, [&] { return job.run->copied; });
    }
    // A thread already joined by waitUntilMade, or never started, needs no entry; every retired
    // job therefore has both a run and a thread to join.
    if (job.thread.joinable())
        m_oRetired.push_back(std::move(job));
    job = Job();
}

void NStandIn::meshChanged() {
    m_bTimed = false;
    m_bStandInTimed = false;
    m_bRemade = false;
    m_bDrewStandIn = false;
    m_oFullDrawSeconds.fill(-1.0);
    m_oArrays.reset();
    retire(m_oNext);
    retire(m_oDrawn);
    reapFinished();
}

bool NStandIn::isDone(const Job& job) {
    // The acquire pairs with the release at the end of work: once this is true, ok and mesh can be
    // read without the lock.
    return job.run && job.run->done.load(std::memory_order_acquire);
}

void NStandIn::reapFinished() {
    for (auto it = m_oRetired.begin(); it != m_oRetired.end();) {
        // Only finished workers are joined, so the frame is hardly held up.
        if (isDone(*it)) {
            it->thread.join();
            it = m_oRetired.erase(it);
        } else {
            ++it;
        }
    }
}

// The job must hold no joinable thread, as assigning over one ends the program. The worker gets
// its own reference to the run but only a plain reference to the mesh, which retire protects.
void NStandIn::start(Job& job, const Nemra& mesh, size_t targetFaces) {
    auto run = std::make_shared<Run>();
    job.run = run;
    try {
        job.thread = std::thread([run, &mesh, targetFaces] { work(*run, mesh, targetFaces); });
    } catch (const std::system_error&) {
        // No thread to be had: nothing new is drawn while moving.
        job.run.reset();
    }
}

void NStandIn::work(Run& run, const Nemra& mesh, size_t targetFaces) {
    // Behind everything else the program does: it starts beside the frame
    // that is being presented, and nothing waits for it.
    setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), kWorkerNiceness);
    NStandInSource source;
    bool copied = false;
    try {
        // A face in every kSourceFacesPerTarget times the target is enough
        // for the clustering to find the surface.
        const auto faces = static_cast<size_t>(mesh.fn < 0 ? 0 : mesh.fn);
        // With 10,000,000 faces and a target of 100,000 this is 10,000,000 / 1,600,001 = 6, so one
        // live face in six is copied. A small mesh gives 0, raised to 1: every live face.
        const size_t stride =
            std::max<size_t>(1, faces / (kSourceFacesPerTarget * targetFaces + 1));
        copied = copyStandInSource(mesh, source, stride, &run.cancel);
    } catch (const std::bad_alloc&) {
        copied = false;
    }
    {
        // Set after a failed or cancelled copy too, or retire would wait for ever. Taking the lock
        // keeps the wake-up from falling between the waiter's test and its sleep.
        const std::lock_guard<std::mutex> lock(run.mutex);
        run.copied = true;
    }
    run.copiedSignal.notify_all();
    // From here on only the copy is read, so the mesh may already be changing.
    if (copied && !run.cancel.requested()) {
        try {
            run.mesh = simplifyForStandIn(source, targetFaces);
            // A result without faces counts as a failure, and takeNext or isReady then turns it
            // down.
            run.ok = run.mesh.faceCount() > 0;
        } catch (const std::bad_alloc&) {
            run.mesh = NStandInMesh();
        }
    }
    // Must stay the last write to the run, since the drawing side reads the results as soon as it
    // sees this.
    run.done.store(true, std::memory_order_release);
}

void NStandIn::takeNext() {
    if (!isDone(m_oNext))
        return;
    if (!m_oNext.run->ok) {
        retire(m_oNext);
        return;
    }
    // The old job's thread has to be moved out first: moving another job over a joinable thread
    // would end the program.
    retire(m_oDrawn);
    m_oDrawn = std::move(m_oNext);
    m_oNext = Job();
    m_oArrays.reset();
    reapFinished();
}

bool NStandIn::isReady() const {
    return isDone(m_oDrawn) && m_oDrawn.run->ok;
}

bool NStandIn::isMaking() const {
    return (m_oDrawn.run && !isDone(m_oDrawn)) || (m_oNext.run && !isDone(m_oNext));
}

// Joins without cancelling. A finished remake is still put to use only by takeNext, at the next
// moving frame.
void NStandIn::waitUntilMade() {
    for (Job* job : {&m_oDrawn, &m_oNext})
        if (job->thread.joinable())
            job->thread.join();
}

size_t NStandIn::faceCount() const {
    return isReady() ? m_oDrawn.run->mesh.faceCount() : 0;
}

double NStandIn::fullDrawSeconds(int mode) const {
    return mode >= 0 && mode < kModes ? m_oFullDrawSeconds[size_t(mode)] : -1.0;
}

bool NStandIn::drawObject(NObject& object, bool moving, NSplitDraw* split) {
    // Read before the next line overwrites it.
    const bool afterStandIn = m_bDrewStandIn;
    m_bDrewStandIn = moving && m_bWanted && drawStandIn(object);
    if (m_bDrewStandIn)
        return true;
    const int mode = object.m_eRenderMode;
    const bool faces = mode == Points || mode == Wire || mode == Flat || mode == Smooth;
    // Past this test the mode is one of the four drawn from faces, and the face count is positive
    // for budgetStandIn.
    if (!m_bWanted || !faces || object.m_oMesh.fn <= 0) {
        object.draw(split);
        return false;
    }
    // A still frame after the stand-in, or the first in its mode, is timed:
    // the shell waits for the view to settle by what it costs.
    if (afterStandIn || !m_bTimed || fullDrawSeconds(mode) < 0) {
        const double seconds = timedFullDraw(object, split);
        m_oFullDrawSeconds[size_t(mode)] = seconds;
        if (!m_bTimed)
            budgetStandIn(object, seconds);
    } else {
        object.draw(split);
    }
    return false;
}

double NStandIn::timedFullDraw(NObject& object, NSplitDraw* split) {
    const auto begin = std::chrono::steady_clock::now();
    object.draw(split);
    // The draw's work is done only once its pixels are.
    glFinish();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
}

void NStandIn::budgetStandIn(const NObject& object, double seconds) {
    m_bTimed = true;
    if (!(seconds > m_dBudget))
        return;
    const auto faces = static_cast<size_t>(object.m_oMesh.fn);
    auto target = static_cast<size_t>(double(faces) * (m_dBudget / seconds));
    target = std::max(target, kFewestFaces);
    // Made only if it at least halves the faces. With 8,000,000 faces drawn in 1 s and a budget of
    // 0.25 s the target is 2,000,000, and 4,000,000 <= 8,000,000 starts the worker.
    if (2 * target <= faces)
        start(m_oDrawn, object.m_oMesh, target);
}

bool NStandIn::drawStandIn(const NObject& object) {
    const int mode = object.m_eRenderMode;
    takeNext();
    // The order matters: prepareArrays reads the finished run, so isReady has to be tested first.
    // A false return makes drawObject draw the full mesh.
    if ((mode != Points && mode != Wire && mode != Flat && mode != Smooth) || !isReady() ||
        !prepareArrays(object))
        return false;
    if (m_bStandInTimed || m_bRemade) {
        drawArrays(object);
        return true;
    }
    const auto begin = std::chrono::steady_clock::now();
    drawArrays(object);
    glFinish();
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    m_bStandInTimed = true;
    if (!(seconds > 1.25 * m_dBudget))
        return true;
    const size_t faces = faceCount();
    const auto target = static_cast<size_t>(double(faces) * (m_dBudget / seconds));
    if (target >= kFewestFaces && 5 * target < 4 * faces) {
        m_bRemade = true;
        start(m_oNext, object.m_oMesh, target);
    }
    return true;
}

bool NStandIn::prepareArrays(const NObject& object) {
    const int mode = object.m_eRenderMode;
    const NStandInMesh& mesh = m_oDrawn.run->mesh;
    const bool edges = object.m_bShowEdges && (mode == Flat || mode == Smooth);
    const bool colours = object.showsFileColours() && !mesh.colours.empty() && mode != Wire;
    try {
        // Colours matter only to Flat, which keeps its own copy per corner; Points and Smooth use
        // the mesh's colours directly. Those two still get an Arrays, as drawArrays reads its
        // edges flag.
        if (!m_oArrays || m_oArrays->mode != mode || m_oArrays->edges != edges ||
            (mode == Flat && colours != !m_oArrays->cornerColours.empty())) {
            // Freed before the new arrays are built, so that both are not in memory at once.
            m_oArrays.reset();
            auto arrays = std::make_unique<Arrays>();
            arrays->mode = mode;
            arrays->edges = edges;
            if (mode == Wire || edges)
                fillLines(mesh, arrays->lines);
            if (mode == Flat)
                fillFlat(mesh, colours, arrays->corners, arrays->faceNormals,
                         arrays->cornerColours);
            m_oArrays = std::move(arrays);
        }
    } catch (const std::bad_alloc&) {
        m_oArrays.reset();
        return false;
    }
    return true;
}

void NStandIn::drawArrays(const NObject& object) {
    const int mode = object.m_eRenderMode;
    const NStandInMesh& mesh = m_oDrawn.run->mesh;
    const bool edges = m_oArrays->edges;
    const bool colours = object.showsFileColours() && !mesh.colours.empty() && mode != Wire;
    const unsigned char* vertexColours = colours ? mesh.colours.data() : nullptr;
    const Arrays& arrays = *m_oArrays;
    const auto faces = static_cast<GLsizei>(mesh.faceCount());

    glPushMatrix();
    glColor4f(object.m_oColor[0], object.m_oColor[1], object.m_oColor[2], 1.0f);
    object.applyPlacement();
    if (mode == Points) {
        drawUnlit(GL_POINTS, mesh.positions.data(), GLsizei(mesh.vertexCount()), vertexColours);
    } else if (mode == Wire) {
        drawUnlit(GL_LINES, arrays.lines.data(), 6 * faces);
    } else {
        if (edges) {
            // Pushes the faces slightly back in depth, so that the edges drawn at the same places
            // afterwards are not hidden by them.
            glEnable(GL_POLYGON_OFFSET_FILL);
            glPolygonOffset(1.0f, 1.0f);
        }
        glEnableClientState(GL_NORMAL_ARRAY);
        glEnableClientState(GL_VERTEX_ARRAY);
        // Flat has one colour for each corner of each face, Smooth one for each shared vertex, to
        // match the positions each draws from.
        const unsigned char* drawnColours =
            mode == Flat ? (colours ? arrays.cornerColours.data() : nullptr) : vertexColours;
        if (drawnColours) {
            glEnableClientState(GL_COLOR_ARRAY);
            glColorPointer(4, GL_UNSIGNED_BYTE, 0, drawnColours);
        }
        if (mode == Flat) {
            glNormalPointer(GL_FLOAT, 0, arrays.faceNormals.data());
            glVertexPointer(3, GL_FLOAT, 0, arrays.corners.data());
            glDrawArrays(GL_TRIANGLES, 0, 3 * faces);
        } else {
            glNormalPointer(GL_FLOAT, 0, mesh.normals.data());
            glVertexPointer(3, GL_FLOAT, 0, mesh.positions.data());
            glDrawElements(GL_TRIANGLES, 3 * faces, GL_UNSIGNED_INT, mesh.indices.data());
        }
        if (drawnColours)
            glDisableClientState(GL_COLOR_ARRAY);
        glDisableClientState(GL_VERTEX_ARRAY);
        glDisableClientState(GL_NORMAL_ARRAY);
        if (edges) {
            glDisable(GL_POLYGON_OFFSET_FILL);
            glColor4f(kEdgeGrey, kEdgeGrey, kEdgeGrey, 1.0f);
            drawUnlit(GL_LINES, arrays.lines.data(), 6 * faces);
        }
    }
    // After a draw from a colour array the current colour is undefined.
    glColor4f(object.m_oColor[0], object.m_oColor[1], object.m_oColor[2], 1.0f);
    glPopMatrix();
}
