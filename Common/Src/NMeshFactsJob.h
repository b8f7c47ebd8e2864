// The facts of a mesh computed on a worker thread, so that neither the first
// frame nor the frame loop waits for them. The worker first copies the
// mesh's live elements (reading the mesh only), then works on its copy.
#pragma once

#include <memory>
#include <thread>
#include <vector>

#include "NMeshFacts.h"

class NMeshFactsJob {
public:
    NMeshFactsJob() = default;
    // Waits for every worker still running.
    ~NMeshFactsJob();
    NMeshFactsJob(const NMeshFactsJob&) = delete;
    NMeshFactsJob& operator=(const NMeshFactsJob&) = delete;

    // Starts on the mesh; the facts of an earlier start are dropped. The
    // worker reads the mesh until its copy is made: the mesh must stay as it
    // is until waitForCopy returns.
    void start(const Nemra& mesh);
    // Returns once no worker reads the mesh last started on.
    void waitForCopy();
    // Forgets the last start: ready() is false until the next.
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

    std::shared_ptr<Run> m_oRun;
    std::thread m_oThread;
    // Workers of earlier starts, still finishing on their own copies.
    std::vector<std::pair<std::shared_ptr<Run>, std::thread>> m_oRetired;
};
