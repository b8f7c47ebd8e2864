// One mesh file loaded on a worker thread into a mesh of its own, so that
// the window keeps drawing the scene's current mesh meanwhile. The finished
// mesh is handed to the scene on the main thread (NWindow::openLoadedMesh):
// no frame ever sees it half-loaded. Where no thread can be started, the
// load runs in the constructor instead.
#pragma once

#include <atomic>
#include <string>
#include <thread>

#include "Nemra.h"
#include "PlatformTypes.h"

class NemraMeshLoader {
public:
    // Starts loading the file at once.
    explicit NemraMeshLoader(const std::string& path);
    // Starts writing the bytes to the path at once (replacing any file there
    // in one step), lets them go, and loads the file it wrote; nothing is
    // loaded when the file cannot be written.
    NemraMeshLoader(const std::string& path, plat::Bytes bytes);
    // Waits for the worker.
    ~NemraMeshLoader();
    NemraMeshLoader(const NemraMeshLoader&) = delete;
    NemraMeshLoader& operator=(const NemraMeshLoader&) = delete;

    bool finished() const { return m_bFinished.load(std::memory_order_acquire); }
    // Waits up to the time in seconds; true once the load has finished.
    bool waitFor(double seconds) const;
    // Waits until the load has finished.
    void wait();

    // Only once finished: NStatusOk, or why the bytes could not be written.
    int writeStatus() const { return m_iWriteStatus; }
    // Only once finished: the load's NStatus, and the mesh it filled.
    int status() const { return m_iStatus; }
    Nemra& mesh() { return m_oMesh; }

private:
    void start();
    void run(); // on the worker: the write, if any, then the load

    std::string m_sPath;
    plat::Bytes m_oBytes; // to be written first, then let go
    bool m_bWriteFirst = false;
    Nemra m_oMesh;
    int m_iWriteStatus = 0;
    int m_iStatus = 0;
    std::atomic<bool> m_bFinished{false};
    std::thread m_oWorker;
};
