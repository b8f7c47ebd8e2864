// The one road of every mesh the viewer opens: the built-in cube, the files
// given at launch, Open (menu, drop, openMeshType) and Reload on Change. A
// request names the kind of open, the user's file and its type, and carries
// the file's bytes (or why they could not be read). The road refuses a type
// that would leave the cache folder, numbers the copy, has the worker
// (NemraMeshLoader) write it and load the bytes (a copy that cannot be
// written is reported, and does not stop the load), hands a successful load to the scene
// on the main thread, and reports every outcome through its one callback.
// It alone decides when a load is waited for and when the busy indicator
// shows.
//
// What is shown stays unless the new mesh loaded: a failed open, launch
// file or reload leaves the scene as it was (mesh, mode, turn and zoom).
#pragma once

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "base/NFileHold.h"
#include "open/NemraMeshLoader.h"
#include "PlatformTimer.h"
#include "PlatformTypes.h"
#include "scene/NWindow.h"

enum class NemraOpenKind {
    BuiltIn, // the cube shown at start
    Launch,  // a file given on the command line
    Open,    // a file the user opened or dropped, or bytes given directly
    Reload,  // the file on screen again, after it changed
};

struct NemraOpenRequest {
    NemraOpenKind kind = NemraOpenKind::Open;
    // The user's file; empty for bytes that come from nowhere on disk.
    std::string path;
    // The type of the copy: the text after the file's last dot, or the type
    // the file's first bytes show where its name ends in none read.
    std::string type;
    // Where type comes from the bytes: what the status line says of it.
    std::string typeNote;
    NemraFileBytes bytes;
    // NStatusOk when the bytes are the file's, else why it could not be read.
    int readStatus = 0;
    // Keep this version in the cache folder, for Open Recent to offer once
    // the file has changed or gone.
    bool keep = false;
};

// What one request came to.
struct NemraOpenOutcome {
    NemraOpenKind kind = NemraOpenKind::Open;
    std::string path;
    // 0, or the NStatus code of what went wrong: reading the file, the type,
    // or the load.
    int status = 0;
    // What the reader found wrong beyond the status; after a load that
    // succeeded, a note on the type read where the name did not give it
    // (loadMesh); or empty.
    std::string detail;
    // The type would leave the cache folder: nothing was read or numbered.
    bool refused = false;
    // The file itself could not be read (status says why).
    bool readFailed = false;
    // The copy could not be written into the cache folder (copyStatus says
    // why); the file was loaded from its bytes all the same.
    bool copyFailed = false;
    int copyStatus = 0;
    // The scene now shows the new mesh. False after any failure: the scene
    // is as it was.
    bool shown = false;
    // Where the copy was to go; empty when there is no cache folder or none
    // was numbered.
    std::string copyPath;
    // The kept version (the request asked to keep it and it was written),
    // else empty; held while the outcome, or whoever takes keptHold, holds it.
    std::string keptPath;
    std::shared_ptr<NFileHold> keptHold;
};

class NemraOpenRoad {
public:
    // A load that has not finished after this long goes on while the window
    // draws, and shows its progress.
    static constexpr double kForegroundLoadTime = 0.5;

    using Outcome = std::function<void(const NemraOpenOutcome&)>;
    // The busy indicator's text ("Loading model.stl…"), or empty to hide it.
    using Progress = std::function<void(const std::string& text)>;

    NemraOpenRoad();
    // A load still running is abandoned, not waited for.
    ~NemraOpenRoad();
    NemraOpenRoad(const NemraOpenRoad&) = delete;
    NemraOpenRoad& operator=(const NemraOpenRoad&) = delete;

    // The one callback every outcome goes to, on the main thread.
    void setOutcomeHandler(Outcome outcome) { m_oOutcome = std::move(outcome); }
    // Shows and hides the busy indicator, on the main thread: hidden before
    // the outcome of the last load waited for is reported.
    void setProgressHandler(Progress progress) { m_oProgress = std::move(progress); }
    // The scene loads are handed to; until it is set a load waits for it.
    void setScene(NWindow* scene) { m_pScene = scene; }

    // Starts the request: with a scene, a load still running is finished
    // first; without one (at launch, before the OpenGL context is made) the
    // loads wait for it in the order started. The copy is numbered (a reload
    // of the shown file keeps its copy's number) and written and loaded on a
    // worker; the bytes are let go once written.
    void start(NemraOpenRequest request);
    // Hands over the loads started, earlier ones waited for without limit;
    // true when every outcome has been reported. The last one is waited for
    // up to kForegroundLoadTime, a launch file's not at all (its window is
    // not on the screen yet). Otherwise it goes on while the window draws
    // and is handed over from the main run loop; the busy indicator shows
    // once the load has been going kForegroundLoadTime since this call (at
    // once when it was waited for), and goes when it is handed over.
    bool handOver();
    // start, then handOver.
    bool open(NemraOpenRequest request);
    // Waits for the loads started and hands them over.
    void finish();
    // Hands over the built-in model's load if it is the next, waiting for it.
    void finishBuiltIn();
    // Loads still running are let go without waiting; they report nothing.
    void abandon();

    bool isLoading() const { return !m_oPending.empty(); }
    // The outcome of the last request reported.
    const NemraOpenOutcome& lastOutcome() const { return m_oLast; }
    // The outcome of the built-in cube's request, once reported.
    const NemraOpenOutcome& builtInOutcome() const { return m_oBuiltIn; }

    // The number the next copy in the cache folder gets: 0 when the process
    // starts, shared by all roads.
    static long long copyCounter();

private:
    struct Pending {
        NemraOpenOutcome outcome;
        // Null when there is nothing to load (refused, unreadable, no folder).
        std::unique_ptr<NemraMeshLoader> loader;
    };
    bool nextFinished() const;
    // Hands the oldest load over to the scene (waiting for it) and reports it.
    void handOverNext();
    // From the run loop: hands over the loads finished, and shows the busy
    // indicator once it is due.
    void poll();
    void setBusy(bool busy);

    Outcome m_oOutcome;
    Progress m_oProgress;
    NWindow* m_pScene = nullptr;
    std::deque<Pending> m_oPending;
    std::unique_ptr<plat::Timer> m_oPollTimer;
    // What the busy indicator says for the load going on, from when, and
    // whether it shows.
    std::string m_sBusyText;
    std::chrono::steady_clock::time_point m_oBusyDue;
    bool m_bBusy = false;
    NemraOpenOutcome m_oLast;
    NemraOpenOutcome m_oBuiltIn;
    // The file on screen and its copy, which a reload of it replaces.
    std::string m_sShownPath;
    std::string m_sShownCopy;
};
