// The view controller's part that does not depend on OpenGL presentation: it
// owns the scene and the repeating frame timer, sizes the scene to the view,
// passes the view's zoom and turn requests on, and carries out the
// application delegate's commands: render mode by name, save, open from
// bytes through the cache folder, and the file-type test.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "NWindow.h"
#include "NemraCGLDelegate.h"
#include "NemraCGLViewDelegate.h"
#include "NemraMeshLoader.h"
#include "PlatformTimer.h"
#include "PlatformViewController.h"

// What opening a mesh from bytes came to.
struct NemraOpenOutcome {
    // 0, or the NStatus code of what went wrong: writing the copy, no bytes
    // (NStatusCantOpen), or the scene's load of the copy.
    int status = 0;
    // The copy could not be written into the cache folder.
    bool copyFailed = false;
    // The scene was asked to open: it now shows the new mesh in Flat, or is
    // empty after a failure.
    bool sceneOpened = false;
    // Where the copy was to go; empty when there is no cache folder.
    std::string copyPath;
};

class NemraCGLViewController : public plat::ViewController,
                               public NemraCGLViewDelegate,
                               public NemraCGLDelegate {
public:
    // 1/30 s taken in single precision, then widened: 0.03333333507180214.
    static constexpr double kFrameInterval = static_cast<double>(1.0f / 30.0f);

    NemraCGLViewController();
    ~NemraCGLViewController() override;
    NemraCGLViewController(const NemraCGLViewController&) = delete;
    NemraCGLViewController& operator=(const NemraCGLViewController&) = delete;

    // The view's frame changed: the scene gets the new size and a frame is
    // drawn at once.
    void reshape() override;
    // The view's pixels were lost: the next tick draws the scene again.
    void viewWasExposed() override;
    // One frame of the scene.
    virtual void drawFrame();
    // A tick of the frame timer: a frame when anything drawn changed since
    // the last one, else nothing, so that a still picture costs no work.
    void animationTick();
    // A frame is due at the next tick.
    bool needsDisplay() const { return m_oRenderWindow && m_oRenderWindow->needsDisplay(); }

    // One repeating timer calling animationTick every animationFrameInterval.
    void startAnimation();
    void stopAnimation();
    bool isAnimating() const { return m_bAnimating; }
    double animationFrameInterval() const { return m_dAnimationFrameInterval; }
    // Takes intervals of at least 1.0 second only (not NaN); a running timer
    // is replaced at once by one of the new period.
    void setAnimationFrameInterval(double seconds);
    // The running timer, or null.
    const plat::Timer* animationTimer() const { return m_oAnimationTimer.get(); }

    void zoom(float delta) override;
    void moveX(float moveX, float moveY) override;
    // Passed on to the click handler, when there is one.
    void viewClicked(double x, double y) override;
    using ClickHandler = std::function<void(double x, double y)>;
    void setClickHandler(ClickHandler handler) { m_oClickHandler = std::move(handler); }
    // Points become the view's pixels, which differ on a high-density screen.
    void pan(float dx, float dy) override;

    void renderMeshMode(const std::string& name) override;
    int saveMeshToPath(const std::string& path) override;
    int openMeshType(const std::string& type, const plat::Bytes* data) override;
    bool canOpenMeshType(const std::string& type) override;

    // Opens the mesh given as the bytes of a file of the type: the bytes are
    // copied into the cache folder as <n>.<type>, n from the counter, and the
    // scene reads the copy. A type that is not plain letters and digits is
    // refused: nothing is written and the scene is not touched. Without bytes,
    // or when the copy cannot be written, the scene is emptied: it never
    // reads a file of that name left by an earlier launch.
    NemraOpenOutcome openMeshCopy(const std::string& type, const plat::Bytes* data);

    // A load that has not finished after this long goes on while the window
    // draws, and shows its progress.
    static constexpr double kForegroundLoadTime = 0.5;
    using OpenDone = std::function<void(const NemraOpenOutcome&)>;
    // As openMeshCopy, but the copy is read on a worker thread into a mesh of
    // its own and handed to the scene whole on the main thread; the scene
    // draws its current mesh until then. done gets the outcome: at once when
    // the load took less than kForegroundLoadTime (the answer is then true),
    // else later from the main run loop. With keepView (a reload of the same
    // file) the render mode, turn and zoom stay, and a load that fails leaves
    // the scene as it was (sceneOpened false). A load still running is
    // finished first. The bytes are emptied once the copy is written, so
    // that the file is not held twice in memory while it loads.
    bool openMeshCopyInBackground(const std::string& type, plat::Bytes* data, bool keepView,
                                  OpenDone done);
    // openMeshCopyInBackground in its two steps, so that a load can start
    // before the scene is built (at launch, while the OpenGL context is
    // made). The first numbers the copy and starts writing and loading it on
    // the worker thread, which takes the bytes over; it needs no scene. The
    // second waits up to the time given and hands the mesh over, as
    // openMeshCopyInBackground does; true when done has been called.
    void startMeshCopyLoad(const std::string& type, plat::Bytes* data, bool keepView,
                           OpenDone done);
    bool continueMeshCopyLoad(double waitSeconds = kForegroundLoadTime);
    bool isLoading() const { return static_cast<bool>(m_oLoader); }
    // Waits for a running load and hands its mesh over.
    void finishLoading();

    // The scene, from the load step on.
    NWindow* renderWindow() const { return m_oRenderWindow.get(); }

    // The number the next copy in the cache folder gets: 0 when the process
    // starts, shared by all controllers.
    static long long cacheFileCounter();

protected:
    // The load step: builds the scene on the current OpenGL context and
    // sizes it to the view, which a subclass has installed already.
    void loadView() override;

    // The cache folder's copy in two steps: the number and path, then the
    // bytes; each true when the copy can be (or was) written.
    bool planCacheCopy(const std::string& type, const plat::Bytes* data, NemraOpenOutcome& outcome);
    bool writeCacheCopy(const std::string& type, const plat::Bytes* data,
                        NemraOpenOutcome& outcome);
    // The scene opens the copy written (or nothing, emptying it).
    NemraOpenOutcome openCopy(NemraOpenOutcome outcome, bool written);

private:
    void reshapeSceneToView();
    void handOverLoadedMesh();

    ClickHandler m_oClickHandler;
    std::unique_ptr<NemraMeshLoader> m_oLoader;
    std::unique_ptr<plat::Timer> m_oLoadTimer;
    NemraOpenOutcome m_oLoadOutcome;
    bool m_bLoadKeepsView = false;
    // A started open whose outcome has not been handed on yet, and whether
    // its type was refused.
    bool m_bLoadPending = false;
    bool m_bLoadRefused = false;
    OpenDone m_oLoadDone;

    bool m_bAnimating = false;
    double m_dAnimationFrameInterval = 0;
    std::unique_ptr<plat::Timer> m_oAnimationTimer;
    std::unique_ptr<NWindow> m_oRenderWindow;
};
