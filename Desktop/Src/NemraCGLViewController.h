// The view controller's part that does not depend on OpenGL presentation: it
// owns the scene, the open road that loads into it, and the repeating frame
// timer; it sizes the scene to the view, passes the view's zoom and turn
// requests on, and carries out the application delegate's commands: render
// mode by name, save, open from bytes (a call of the open road), and the
// file-type test.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "NemraCGLDelegate.h"
#include "NemraCGLViewDelegate.h"
#include "open/NemraOpenRoad.h"
#include "PlatformTimer.h"
#include "PlatformViewController.h"
#include "scene/NWindow.h"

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
    // the last one, else nothing, and the timer is suspended, so that a still
    // picture costs no work and no wake-up.
    void animationTick();
    // A frame is due.
    bool needsDisplay() const { return m_oRenderWindow && m_oRenderWindow->needsDisplay(); }
    // The scene's change asks for a frame: while animating, it is drawn as
    // soon as the events already waiting are handled (so a drag's moves that
    // came together make one frame), and the suspended timer wakes again.
    void displayRequested();
    // A frame asked for and not yet drawn.
    bool isFramePending() const { return m_oFrameSoon != nullptr; }

    // One repeating timer calling animationTick every animationFrameInterval
    // while the picture changes, suspended while it is still; the frames
    // themselves come from the scene's requests.
    void startAnimation();
    void stopAnimation();
    bool isAnimating() const { return m_bAnimating; }
    double animationFrameInterval() const { return m_dAnimationFrameInterval; }
    // Takes intervals of at least 1.0 second only (not NaN); a running timer
    // is replaced at once by one of the new period.
    void setAnimationFrameInterval(double seconds);
    // The running timer, or null.
    const plat::Timer* animationTimer() const { return m_oAnimationTimer.get(); }
    // The view moved settleDelay() ago or less: the timer that ends the
    // moving runs.
    bool isSettling() const { return m_oSettle != nullptr; }
    // The view has stopped: the full picture is drawn where the last frame
    // was the stand-in's (the settle timer's call; tests call it at once).
    void viewSettled();

    // The stand-in drawn while the view moves gives way to the full picture
    // once no zoom, turn or pan has come for settleDelayFor the cost of the
    // full draw in the mode shown: as long as that draw took, from
    // kShortestSettle to kSettleDelay (and kSettleDelay before it was timed).
    // A full draw started by mistake, with the hand still moving, holds the
    // hand back for as long as it draws: a cheap one may start sooner.
    static constexpr double kSettleDelay = 0.1;
    // A little over two frames at 60 a second: moves that came while a
    // frame was drawn are handled before the wait can end.
    static constexpr double kShortestSettle = 0.04;
    static double settleDelayFor(double fullDrawSeconds);
    // The wait the next move starts.
    double settleDelay() const;

    void zoom(float delta) override;
    // Towards the point: what the picture shows there stays there.
    void zoomAt(float delta, double x, double y) override;
    // With true, every zoom request goes the other way: the wheel turned
    // up and a zoom drag upwards move the object away.
    void setZoomInverted(bool inverted) { m_bZoomInverted = inverted; }
    bool isZoomInverted() const { return m_bZoomInverted; }
    // The point of the model under it becomes the middle of turning and of
    // the view; on the background, the middle of the model's box does. The
    // double-click handler is told first: the first click of the two has
    // been passed on as a click already.
    void viewDoubleClicked(double x, double y) override;
    using DoubleClickHandler = std::function<void()>;
    void setDoubleClickHandler(DoubleClickHandler handler) {
        m_oDoubleClickHandler = std::move(handler);
    }
    void moveX(float moveX, float moveY) override;
    // Passed on to the click handler, when there is one.
    void viewClicked(double x, double y) override;
    using ClickHandler = std::function<void(double x, double y)>;
    void setClickHandler(ClickHandler handler) { m_oClickHandler = std::move(handler); }
    // Points become the view's pixels, which differ on a high-density screen.
    void pan(float dx, float dy) override;

    // renderMeshMode with the scene's answer: NStatusOk, or why the arrays
    // could not be built (the scene is then in None). A name that is not a
    // mode changes nothing.
    int setRenderMode(const std::string& name);
    void renderMeshMode(const std::string& name) override;
    int saveMeshToPath(const std::string& path, bool binaryStl) override;
    // The bytes as a file of the type, opened through the open road as an
    // Open is, waiting for the load: NStatusOk once the scene shows them.
    int openMeshType(const std::string& type, const plat::Bytes* data) override;
    bool canOpenMeshType(const std::string& type) override;

    // The road every open takes into this controller's scene.
    NemraOpenRoad& openRoad() { return m_oOpenRoad; }
    bool isLoading() const { return m_oOpenRoad.isLoading(); }

    // The scene, from the load step on.
    NWindow* renderWindow() const { return m_oRenderWindow.get(); }

    // The number the next copy in the cache folder gets: 0 when the process
    // starts, shared by all controllers.
    static long long cacheFileCounter() { return NemraOpenRoad::copyCounter(); }

protected:
    // The load step: builds the scene on the current OpenGL context and
    // sizes it to the view, which a subclass has installed already.
    void loadView() override;

private:
    void reshapeSceneToView();
    void drawRequestedFrame();
    // A zoom, turn or pan is coming: the scene is told the view moves, and
    // the settle timer starts again.
    void viewMoves();

    ClickHandler m_oClickHandler;
    DoubleClickHandler m_oDoubleClickHandler;
    bool m_bZoomInverted = false;

    bool m_bAnimating = false;
    double m_dAnimationFrameInterval = 0;
    std::unique_ptr<plat::Timer> m_oAnimationTimer;
    std::unique_ptr<plat::Timer> m_oFrameSoon;
    std::unique_ptr<plat::Timer> m_oSettle;
    std::unique_ptr<NWindow> m_oRenderWindow;
    // Goes before the scene it hands loads to.
    NemraOpenRoad m_oOpenRoad;
};
