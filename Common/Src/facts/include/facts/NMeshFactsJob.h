// The facts of a mesh computed on a worker thread, so that neither the first
// frame nor the frame loop waits for them. The worker first copies the
// mesh's live elements (reading the mesh only), then works on its copy. A
// worker no longer wanted (its job started again, cleared or destroyed) is
// cancelled: it stops at its next check, a few thousand faces on.
#pragma once

#include <memory>
#include <thread>
#include <utility>
#include <vector>

#include "base/NCancel.h"
#include "facts/NMeshFacts.h"

class NMeshFactsJob {
public:
    NMeshFactsJob() = default;
    // Tests only: every worker calls the probe at each of its checks.
    explicit NMeshFactsJob(NCancel::Probe probe) : m_fnProbe(std::move(probe)) {}
    // Cancels every worker still running and waits for it to stop.
    ~NMeshFactsJob();
    NMeshFactsJob(const NMeshFactsJob&) = delete;
    NMeshFactsJob& operator=(const NMeshFactsJob&) = delete;

    // Starts on the mesh; an earlier start is cancelled and its facts are
    // dropped. The worker reads the mesh until its copy is made: the mesh
    // must stay as it is until waitForCopy returns.
    void start(const Nemra& mesh);
    // Returns once no worker reads the mesh last started on.
    void waitForCopy();
    // Cancels and forgets the last start: ready() is false until the next.
    void clear();

    // True once the facts of the last start are there; facts() and
    // problems() then hold them.
    bool ready() const;
    // Started, not forgotten since, and not finished (with facts or,
    // short of memory, without).
    bool running() const;
    const NMeshFacts& facts() const;
    const NMeshProblems& problems() const;

private:
    struct Run;
    static void work(Run& run, const Nemra& mesh);
    // Joins the workers that have finished.
    void reapFinished();

    NCancel::Probe m_fnProbe;

    std::shared_ptr<Run> m_oRun;
    std::thread m_oThread;
    // Workers of earlier starts, still finishing on their own copies.
    std::vector<std::pair<std::shared_ptr<Run>, std::thread>> m_oRetired;
};
