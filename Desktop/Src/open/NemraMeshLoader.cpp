#include "open/NemraMeshLoader.h"

#include <chrono>
#include <mutex>
#include <utility>

#include "base/NMemoryFile.h"
#include "base/NParallel.h"
#include "base/NStatus.h"
#include "formats/NMeshLoad.h"
#include "open/NemraKeptBeside.h"
#include "PlatformFiles.h"

int readFileBytes(const std::string& path, NemraFileBytes& bytes) {
    bytes = NemraFileBytes();
    auto memory = std::make_unique<NMemoryFile>();
    int status = NStatusOk;
    if (!memory->holdFile(path.c_str(), status))
        return plat::readWholeFile(path, bytes.buffer);
    if (status == NStatusOk || status == NStatusEmptyFile)
        bytes.memory = std::move(memory);
    return status;
}

namespace {

std::mutex gateMutex;
NemraMeshLoader::Gate& gate() {
    static NemraMeshLoader::Gate g;
    return g;
}

void passGate(const std::string& path) {
    NemraMeshLoader::Gate g;
    {
        const std::lock_guard<std::mutex> lock(gateMutex);
        g = gate();
    }
    if (g)
        g(path);
}

} // namespace

void NemraMeshLoader::setGate(Gate g) {
    const std::lock_guard<std::mutex> lock(gateMutex);
    gate() = std::move(g);
}

NemraMeshLoader::NemraMeshLoader(const std::string& copyPath, const std::string& name,
                                 const std::string& sourcePath, NemraFileBytes bytes,
                                 const std::string& keptPath)
    : m_oWork(std::make_shared<Work>()) {
    m_oWork->path = copyPath;
    m_oWork->keptPath = copyPath.empty() ? std::string() : keptPath;
    m_oWork->name = name;
    m_oWork->sourcePath = sourcePath;
    m_oWork->bytes = std::move(bytes);
    auto run = [work = m_oWork] {
        std::unique_ptr<NMemoryFile> read = copyAndLoad(*work);
        {
            const std::lock_guard<std::mutex> lock(work->mutex);
            work->finished = true;
        }
        work->ended.notify_all();
        // After the load is told finished: the hand-over goes on meanwhile.
        read.reset();
    };
    // With no thread to be had, the load runs here and is finished on return.
    m_oWorker = startOrRunHere(run);
}

std::unique_ptr<NMemoryFile> NemraMeshLoader::copyAndLoad(Work& work) {
    // The import reads the bytes from memory while the copy is written
    // beside it: neither waits for the other.
    passGate(work.path.empty() ? work.name : work.path);
    std::unique_ptr<NMemoryFile> held = std::move(work.bytes.memory);
    if (!held) {
        held = std::make_unique<NMemoryFile>();
        if (held->hold(work.bytes.buffer.data(), work.bytes.buffer.size()))
            plat::Bytes().swap(work.bytes.buffer);
        else
            held.reset();
    }
    const bool copy = !work.path.empty();
    if (held) {
        const NMemoryFile& memory = *held;
        int written = copy ? NStatusOk : NStatusNoFolder;
        std::thread writer;
        if (copy)
            writer =
                startOrRunHere([&work, &memory, &written] { written = writeCopies(work, memory); });
        work.status = loadMesh(work.mesh, memory.path().c_str(), work.name.c_str(), &work.detail);
        if (writer.joinable())
            writer.join();
        work.writeStatus = written;
        return held;
    }
    // No file in memory to be had: the copy is written first, then read; the
    // user's own file where there is no copy.
    work.writeStatus =
        copy ? plat::replaceWholeFile(work.path, work.bytes.buffer) : NStatusNoFolder;
    plat::Bytes().swap(work.bytes.buffer);
    // Held while it is read: no viewer's bound removes it meanwhile.
    const NFileHold reading = work.writeStatus == NStatusOk ? NFileHold(work.path) : NFileHold();
    if (reading.holds())
        work.status = loadMesh(work.mesh, work.path.c_str(), work.name.c_str(), &work.detail);
    else if (!work.sourcePath.empty())
        work.status = loadMesh(work.mesh, work.sourcePath.c_str(), work.name.c_str(), &work.detail);
    else
        work.status = work.writeStatus;
    return nullptr;
}

int NemraMeshLoader::writeCopies(Work& work, const NMemoryFile& memory) {
    // The kept version first, then the numbered copy as another name of it;
    // where names cannot be shared, or the kept version cannot be written,
    // the numbered copy is written as before.
    if (!work.keptPath.empty() &&
        memory.copyTo(work.keptPath.c_str(), work.keptHold) == NStatusOk) {
        work.kept = true;
        keepFilesBeside(memory.path(), work.name, work.keptPath);
        if (linkReplacing(work.keptPath, work.path) == NStatusOk)
            return NStatusOk;
    }
    return memory.copyTo(work.path.c_str());
}

NemraMeshLoader::~NemraMeshLoader() {
    wait();
}

bool NemraMeshLoader::finished() const {
    const std::lock_guard<std::mutex> lock(m_oWork->mutex);
    return m_oWork->finished;
}

bool NemraMeshLoader::waitFor(double seconds) const {
    const auto end = std::chrono::steady_clock::now() +
                     std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                         std::chrono::duration<double>(seconds));
    std::unique_lock<std::mutex> lock(m_oWork->mutex);
    return m_oWork->ended.wait_until(lock, end, [this] { return m_oWork->finished; });
}

void NemraMeshLoader::waitFinished() const {
    std::unique_lock<std::mutex> lock(m_oWork->mutex);
    m_oWork->ended.wait(lock, [this] { return m_oWork->finished; });
}

void NemraMeshLoader::wait() {
    if (m_oWorker.joinable())
        m_oWorker.join();
}

void NemraMeshLoader::abandon() {
    if (m_oWorker.joinable())
        m_oWorker.detach();
}
