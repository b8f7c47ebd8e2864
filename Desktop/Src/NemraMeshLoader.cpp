/*
 * Writes bytes to a file and then loads a mesh from it on a worker thread, publishing the outcome
 * through one atomic flag. The worker touches only the shared Work object and sets its flag last.
 * The owner polls with waitFor() or joins with wait(), which the destructor calls too, unless
 * abandon() has let the thread go.
 */
#include "NemraMeshLoader.h"

#include <chrono>
#include <system_error>
#include <utility>

#include "NMeshLoad.h"
#include "NStatus.h"
#include "PlatformFiles.h"

NemraMeshLoader::NemraMeshLoader(const std::string& path, plat::Bytes bytes)
    : m_oWork(std::make_shared<Work>()) {
    m_oWork->path = path;
    m_oWork->bytes = std::move(bytes);
    // The lambda holds its own reference to Work, so a detached worker still has its data after
    // the loader is destroyed.
    auto run = [work = m_oWork] {
        work->writeStatus = plat::replaceWholeFile(work->path, work->bytes);
        // Swapping with a temporary gives the buffer up before the load begins, so the file's
        // bytes and the mesh needn't be in memory together.
        plat::Bytes().swap(work->bytes);
        work->status = work->writeStatus == NStatusOk ? loadMesh(work->mesh, work->path.c_str())
                                                      : work->writeStatus;
        // Set last and with release order: a thread that reads true with acquire also sees both
        // statuses and the mesh.
        work->finished.store(true, std::memory_order_release);
    };
    try {
        m_oWorker = std::thread(run);
    } catch (const std::system_error&) {
        // No thread to be had: the load runs here, and is finished on return.
        run();
    }
}

NemraMeshLoader::~NemraMeshLoader() {
    wait();
}

// The flag is tested before the deadline, so 0 seconds makes one check without sleeping. Otherwise
// it looks again about every 2 milliseconds.
bool NemraMeshLoader::waitFor(double seconds) const {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!finished()) {
        if (std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

void NemraMeshLoader::wait() {
    if (m_oWorker.joinable())
        m_oWorker.join();
}

// After the detach the thread is no longer joinable, so the destructor's wait() returns at once.
void NemraMeshLoader::abandon() {
    if (m_oWorker.joinable())
        m_oWorker.detach();
}
