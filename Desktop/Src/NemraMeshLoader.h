// One mesh file loaded on a worker thread into a mesh of its own, so that
// the window keeps drawing the scene's current mesh meanwhile. The finished
// mesh is handed to the scene on the main thread (NWindow::openLoadedMesh):
// no frame ever sees it half-loaded.
#pragma once

#include <atomic>
#include <string>
#include <thread>

#include "Nemra.h"

class NemraMeshLoader {
public:
    // Starts loading the file at once.
    explicit NemraMeshLoader(const std::string& path);
    // Waits for the worker.
    ~NemraMeshLoader();
    NemraMeshLoader(const NemraMeshLoader&) = delete;
    NemraMeshLoader& operator=(const NemraMeshLoader&) = delete;

    bool finished() const { return m_bFinished.load(std::memory_order_acquire); }
    // Waits up to the time in seconds; true once the load has finished.
    bool waitFor(double seconds) const;
    // Waits until the load has finished.
    void wait();

    // Only once finished: the load's NStatus, and the mesh it filled.
    int status() const { return m_iStatus; }
    Nemra& mesh() { return m_oMesh; }

private:
    std::string m_sPath;
    Nemra m_oMesh;
    int m_iStatus = 0;
    std::atomic<bool> m_bFinished{false};
    std::thread m_oWorker;
};
