#include "NemraMeshLoader.h"

#include <chrono>

#include "NMeshLoad.h"
#include "NStatus.h"
#include "PlatformFiles.h"

NemraMeshLoader::NemraMeshLoader(const std::string& path) : m_sPath(path) {
    m_oWorker = std::thread([this] {
        m_iStatus = loadMesh(m_oMesh, m_sPath.c_str());
        m_bFinished.store(true, std::memory_order_release);
    });
}

NemraMeshLoader::NemraMeshLoader(const std::string& path, plat::Bytes bytes) : m_sPath(path) {
    m_oWorker = std::thread([this, bytes = std::move(bytes)]() mutable {
        m_iWriteStatus = plat::replaceWholeFile(m_sPath, bytes);
        plat::Bytes().swap(bytes);
        m_iStatus =
            m_iWriteStatus == NStatusOk ? loadMesh(m_oMesh, m_sPath.c_str()) : m_iWriteStatus;
        m_bFinished.store(true, std::memory_order_release);
    });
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
