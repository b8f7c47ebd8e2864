/*
 * Computes a mesh's facts on a worker thread, from a copy, so that the caller's mesh is needed
 * only while it is copied. start() launches the worker, which signals the copy, computes and marks
 * the run done; ready() then tells that facts() and problems() can be read. clear() cancels the
 * run, waits for its copy and retires the thread, to be joined once finished.
 */
#include "facts/NMeshFactsJob.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <new>
#include <system_error>

struct NMeshFactsJob::Run {
    explicit Run(const NCancel::Probe& probe) : cancel(probe) {}
    NCancel cancel;
    std::mutex mutex;
    std::condition_variable copiedSignal;
    bool copied = false;
    std::atomic<bool> done{false};
    bool ok = false;
    NMeshFacts facts;
    NMeshProblems problems;
};

NMeshFactsJob::~NMeshFactsJob() {
    if (m_oRun)
        m_oRun->cancel.request();
    // All runs are asked to stop before the first join, so they wind down together.
    for (auto& retired : m_oRetired)
        retired.first->cancel.request();
    if (m_oThread.joinable())
        m_oThread.join();
    for (auto& retired : m_oRetired)
        retired.second.join();
}

void NMeshFactsJob::clear() {
    if (m_oRun)
        m_oRun->cancel.request();
    waitForCopy();
    if (m_oThread.joinable())
        m_oRetired.emplace_back(std::move(m_oRun), std::move(m_oThread));
    m_oRun.reset();
    reapFinished();
}

void NMeshFactsJob::start(const Nemra& mesh) {
    clear();
    auto run = std::make_shared<Run>(m_fnProbe);
    m_oRun = run;
    try {
        // The lambda shares ownership of the run, which may outlive m_oRun; the mesh is only
        // referenced and must stay unchanged until waitForCopy() returns.
        m_oThread = std::thread([run, &mesh] { work(*run, mesh); });
    } catch (const std::system_error&) {
        // No thread to be had: the facts are not shown, nothing else fails.
        m_oRun.reset();
    }
}

void NMeshFactsJob::work(Run& run, const Nemra& mesh) {
    Nemra copy;
    // Read before the copy is signalled, as the mesh may change afterwards: 12 stored faces with
    // fn 10 give 2.
    const int dropped = static_cast<int>(mesh.face.size()) - mesh.fn;
    bool copied = true;
    try {
        copyLiveMesh(mesh, copy, &run.cancel);
    } catch (const std::bad_alloc&) {
        copied = false;
    }
    {
        std::lock_guard<std::mutex> lock(run.mutex);
        // Set after a failed copy too, or waitForCopy() would block for good.
        run.copied = true;
    }
    run.copiedSignal.notify_all();
    // Out of memory the facts are not shown; the viewer goes on.
    try {
        if (copied && !run.cancel.requested()) {
            run.facts = computeMeshFacts(copy, &run.problems, &run.cancel);
            run.facts.droppedFaces = dropped;
            // Facts cut short by a cancel are never shown.
            run.ok = !run.cancel.requested();
        }
    } catch (const std::bad_alloc&) {
        run.problems = NMeshProblems();
    }
    // Stored last: an acquire load that sees done also sees ok, facts and problems.
    run.done.store(true, std::memory_order_release);
}

void NMeshFactsJob::waitForCopy() {
    if (!m_oRun)
        return;
    std::unique_lock<std::mutex> lock(m_oRun->mutex);
    m_oRun->copiedSignal.wait(lock, [this] { return m_oRun->copied; });
}

bool NMeshFactsJob::ready() const {
    return m_oRun && m_oRun->done.load(std::memory_order_acquire) && m_oRun->ok;
}

bool NMeshFactsJob::running() const {
    return m_oRun && !m_oRun->done.load(std::memory_order_acquire);
}

const NMeshFacts& NMeshFactsJob::facts() const {
    // Needs a run, so call it only once ready() is true.
    return m_oRun->facts;
}

const NMeshProblems& NMeshFactsJob::problems() const {
    return m_oRun->problems;
}

void NMeshFactsJob::reapFinished() {
    for (auto it = m_oRetired.begin(); it != m_oRetired.end();) {
        if (it->first->done.load(std::memory_order_acquire)) {
            it->second.join();
            it = m_oRetired.erase(it);
        } else {
            ++it;
        }
    }
}
