// One mesh file loaded on a worker thread into a mesh of its own, so that
// the window keeps drawing the scene's current mesh meanwhile. The finished
// mesh is handed to the scene on the main thread (NWindow::openLoadedMesh):
// no frame ever sees it half-loaded. Where no thread can be started, the
// load runs in the constructor instead.
#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "base/NFileHold.h"
#include "base/NMemoryFile.h"
#include "mesh/Nemra.h"
#include "PlatformTypes.h"

// A file's bytes as read for an open: in an in-memory file where the system
// offers one (copied inside the kernel: no buffer of them in the process),
// else in a buffer.
struct NemraFileBytes {
    NemraFileBytes(plat::Bytes bytes = {}) : buffer(std::move(bytes)) {}
    plat::Bytes buffer;
    // When set, the bytes, and buffer is empty.
    std::unique_ptr<NMemoryFile> memory;
};

// Reads the file at path whole into bytes; the status is plat::readWholeFile's.
int readFileBytes(const std::string& path, NemraFileBytes& bytes);

class NemraMeshLoader {
public:
    // Starts writing the bytes to copyPath at once (replacing any file there
    // in one step) and loading the same bytes, read from memory meanwhile.
    // The load does not depend on the copy: with no copyPath, or a copy that
    // cannot be written, the bytes are loaded all the same (from memory, else
    // from sourcePath, the user's file). name ends in the type, and its
    // folder is where the file's neighbours are looked for (an OBJ's
    // material libraries, a glTF's buffers): the user's file's, never the
    // cache folder, which holds the file alone.
    //
    // With a keptPath, the bytes are written there first, held (NFileHold)
    // from before the file takes its name, and the numbered copy becomes
    // another name of that file: the kept version is the very bytes loaded,
    // whatever another viewer numbering alike writes meanwhile.
    NemraMeshLoader(const std::string& copyPath, const std::string& name,
                    const std::string& sourcePath, NemraFileBytes bytes,
                    const std::string& keptPath = "");
    // Waits for the worker, unless the load was abandoned.
    ~NemraMeshLoader();
    NemraMeshLoader(const NemraMeshLoader&) = delete;
    NemraMeshLoader& operator=(const NemraMeshLoader&) = delete;

    bool finished() const;
    // Waits up to the time in seconds, woken as soon as the load ends; true
    // once it has finished.
    bool waitFor(double seconds) const;
    // Waits until the load has finished; the worker may still be letting go
    // of the bytes it read.
    void waitFinished() const;
    // Waits until the load has finished and the worker has ended.
    void wait();
    // Lets the worker run to its end on its own, for a program that quits:
    // nothing waits for it, and what it loads is let go with it.
    void abandon();

    // Only once finished: NStatusOk, or why the copy could not be written
    // (the copy's path empty: NStatusNoFolder).
    int writeStatus() const { return m_oWork->writeStatus; }
    // Only once finished: whether the kept version was written, and its
    // hold, which the caller takes over.
    bool kept() const { return m_oWork->kept; }
    NFileHold takeKeptHold() { return std::move(m_oWork->keptHold); }
    // Only once finished: the load's NStatus, and the mesh it filled.
    int status() const { return m_oWork->status; }
    // Only once finished: what the reader found wrong beyond the status.
    const std::string& detail() const { return m_oWork->detail; }
    Nemra& mesh() { return m_oWork->mesh; }

    // Called on the worker with the copy's path before each load: a test
    // holds a load there for as long as it needs the load to be running.
    // Empty (the default) for none.
    using Gate = std::function<void(const std::string& path)>;
    static void setGate(Gate gate);

private:
    // What the worker fills, shared with it so that it can outlive the
    // loader when abandoned.
    struct Work {
        std::string path;     // the copy's; empty for none
        std::string keptPath; // the kept version's; empty for none
        bool kept = false;
        NFileHold keptHold;
        std::string name;
        std::string sourcePath;
        NemraFileBytes bytes; // to be written, then let go
        Nemra mesh;
        int writeStatus = 0;
        int status = 0;
        std::string detail;
        // Set once, under the mutex, when the worker is done with the rest;
        // ended is told then.
        mutable std::mutex mutex;
        std::condition_variable ended;
        bool finished = false;
    };
    // Gives back the bytes held in memory, for the caller to let go once
    // the load is told finished: giving their pages back takes a while, and
    // the hand-over need not wait for it.
    static std::unique_ptr<NMemoryFile> copyAndLoad(Work& work);
    static int writeCopies(Work& work, const NMemoryFile& memory);

    std::shared_ptr<Work> m_oWork;
    std::thread m_oWorker;
};
