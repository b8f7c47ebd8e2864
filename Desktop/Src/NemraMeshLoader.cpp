#include "NemraMeshLoader.h"

#include <chrono>
#include <system_error>
#include <utility>

#include "NMeshLoad.h"
#include "NStatus.h"
#include "PlatformFiles.h"

NemraMeshLoader::NemraMeshLoader(const std::string& path) : m_sPath(path) {
    start();
}

NemraMeshLoader::NemraMeshLoader(const std::string& path, plat::Bytes bytes)
    : m_sPath(path), m_oBytes(std::move(bytes)), m_bWriteFirst(true) {
    start();
}

void NemraMeshLoader::start() {
    try {
        m_oWorker = std::thread([this] { run(); });
    } catch (const std::system_error&) {
        // No thread to be had: the load runs here, and is finished on return.
        run();
    }
}

void NemraMeshLoader::run() {
    if (m_bWriteFirst) {
        m_iWriteStatus = plat::replaceWholeFile(m_sPath, m_oBytes);
        plat::Bytes().swap(m_oBytes);
    }
    m_iStatus = m_iWriteStatus == NStatusOk ? loadMesh(m_oMesh, m_sPath.c_str()) : m_iWriteStatus;
    m_bFinished.store(true, std::memory_order_release);
}

NemraMeshLoader::~NemraMeshLoader() {
    wait();
}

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
