/*
 * Connects the view's events and the application delegate's commands to one scene, and decides
 * when that scene is drawn. A zoom, turn or pan first marks the view as moving, then changes the
 * scene; the scene's request comes back through displayRequested, which arranges one early frame
 * and wakes the repeating timer. Until loadView has made the scene, moves and draws do nothing,
 * and save and open return an error status. Opening goes through the open road, which is given a
 * plain pointer to the scene and so must lose it before the scene is freed.
 */
#include "NemraCGLViewController.h"

#include <algorithm>

#include "base/NStatus.h"
#include "PlatformView.h"
#include "scene/NRenderMode.h"

NemraCGLViewController::NemraCGLViewController() = default;

NemraCGLViewController::~NemraCGLViewController() {
    // A running load is let go; the timer goes before the scene it draws.
    m_oOpenRoad.abandon();
    m_oOpenRoad.setScene(nullptr);
    m_oAnimationTimer.reset();
    m_oFrameSoon.reset();
    m_oSettle.reset();
    // The callback holds this controller, so it is cleared first: nothing the scene does while
    // being destroyed can then reach displayRequested.
    if (m_oRenderWindow)
        m_oRenderWindow->setDisplayRequest(nullptr);
    m_oRenderWindow.reset();
}

void NemraCGLViewController::loadView() {
    // The flag and the timer are cleared together, because stopAnimation uses the timer unchecked
    // whenever the flag is true. A repeated load therefore ends at rest, at the default interval,
    // until startAnimation is called again.
    m_bAnimating = false;
    m_dAnimationFrameInterval = kFrameInterval;
    m_oAnimationTimer.reset();
    m_oFrameSoon.reset();
    m_oSettle.reset();
    m_oRenderWindow = std::make_unique<NWindow>();
    m_oRenderWindow->setDisplayRequest([this] { displayRequested(); });
    // A mesh too large to turn smoothly is drawn coarser while it moves.
    m_oRenderWindow->standIn().setWanted(true);
    m_oOpenRoad.setScene(m_oRenderWindow.get());
    reshapeSceneToView();
}

void NemraCGLViewController::reshapeSceneToView() {
    plat::View* installed = isViewLoaded() ? view() : nullptr;
    if (!m_oRenderWindow || !installed)
        return;
    const plat::Size size = installed->bounds().size;
    // Truncated toward zero: 640.9 x 480.5 is 640 x 480.
    m_oRenderWindow->reshape(
        vcg::Point2i(static_cast<int>(size.width), static_cast<int>(size.height)));
}

void NemraCGLViewController::reshape() {
    reshapeSceneToView();
    drawFrame();
}

void NemraCGLViewController::viewWasExposed() {
    if (m_oRenderWindow)
        m_oRenderWindow->setNeedsDisplay();
}

void NemraCGLViewController::drawFrame() {
    if (m_oRenderWindow)
        m_oRenderWindow->drawFrame();
}

void NemraCGLViewController::animationTick() {
    if (needsDisplay())
        drawFrame();
    else if (m_oAnimationTimer)
        m_oAnimationTimer->suspend();
}

void NemraCGLViewController::displayRequested() {
    if (!m_bAnimating)
        return;
    if (m_oAnimationTimer)
        m_oAnimationTimer->resume();
    // A frame already pending serves later requests too: ten changes before the timer fires still
    // make one frame.
    if (!m_oFrameSoon)
        m_oFrameSoon = plat::Timer::soonTimer([this] { drawRequestedFrame(); });
}

void NemraCGLViewController::drawRequestedFrame() {
    // Destroyed from its own call, which the timer allows; a change made
    // while drawing asks for the next frame anew.
    m_oFrameSoon.reset();
    // A tick or a reshape may have drawn the picture in the meantime; then there is nothing left
    // to do.
    if (needsDisplay())
        drawFrame();
}

void NemraCGLViewController::startAnimation() {
    if (m_bAnimating)
        return;
    m_oAnimationTimer =
        plat::Timer::scheduledTimer(m_dAnimationFrameInterval, [this] { animationTick(); });
    // Set before the request below, which displayRequested would otherwise ignore. Changes made
    // while not animating were dropped there, so one still waiting to be drawn is asked for again
    // here.
    m_bAnimating = true;
    if (needsDisplay())
        displayRequested();
}

void NemraCGLViewController::stopAnimation() {
    if (!m_bAnimating)
        return;
    m_oAnimationTimer->invalidate();
    m_oAnimationTimer.reset();
    m_oFrameSoon.reset();
    m_bAnimating = false;
}

void NemraCGLViewController::setAnimationFrameInterval(double seconds) {
    // Written so that NaN is refused too.
    if (!(seconds >= 1.0))
        return;
    m_dAnimationFrameInterval = seconds;
    // Stopping also drops a pending frame; starting asks for it again if the scene still needs it.
    if (m_bAnimating) {
        stopAnimation();
        startAnimation();
    }
}

// A full draw of 0.02 s gives a wait of 0.04, 0.07 s gives 0.07, and 0.5 s gives 0.1. A negative
// or NaN time fails the test and gives 0.1.
double NemraCGLViewController::settleDelayFor(double fullDrawSeconds) {
    if (!(fullDrawSeconds >= 0))
        return kSettleDelay;
    return std::clamp(fullDrawSeconds, kShortestSettle, kSettleDelay);
}

double NemraCGLViewController::settleDelay() const {
    if (!m_oRenderWindow)
        return kSettleDelay;
    return settleDelayFor(
        m_oRenderWindow->standIn().fullDrawSeconds(m_oRenderWindow->renderMode()));
}

void NemraCGLViewController::viewMoves() {
    if (!m_oRenderWindow)
        return;
    m_oRenderWindow->setViewMoving(true);
    // Replacing the timer restarts the wait, so a steady drag never settles midway.
    m_oSettle = plat::Timer::scheduledTimer(settleDelay(), [this] { viewSettled(); });
}

void NemraCGLViewController::viewSettled() {
    // Destroyed from its own call, which the timer allows.
    m_oSettle.reset();
    if (m_oRenderWindow)
        m_oRenderWindow->setViewMoving(false);
}

void NemraCGLViewController::zoom(float delta) {
    if (!m_oRenderWindow)
        return;
    viewMoves();
    m_oRenderWindow->zoom(m_bZoomInverted ? -delta : delta);
}

void NemraCGLViewController::zoomAt(float delta, double x, double y) {
    if (!m_oRenderWindow)
        return;
    viewMoves();
    m_oRenderWindow->zoomAt(m_bZoomInverted ? -delta : delta,
                            vcg::Point2f(static_cast<float>(x), static_cast<float>(y)));
}

void NemraCGLViewController::viewDoubleClicked(double x, double y) {
    if (m_oDoubleClickHandler)
        m_oDoubleClickHandler();
    if (m_oRenderWindow)
        m_oRenderWindow->centreOn(vcg::Point2i(static_cast<int>(x), static_cast<int>(y)));
}

void NemraCGLViewController::viewClicked(double x, double y) {
    if (m_oClickHandler)
        m_oClickHandler(x, y);
}

void NemraCGLViewController::moveX(float moveX, float moveY) {
    if (!m_oRenderWindow)
        return;
    viewMoves();
    m_oRenderWindow->move(moveX, moveY);
}

void NemraCGLViewController::pan(float dx, float dy) {
    plat::View* installed = isViewLoaded() ? view() : nullptr;
    if (!m_oRenderWindow || !installed)
        return;
    const double points = installed->frame().size.width;
    // The view's bounds are in pixels and its frame in points: 1600 over 800 gives 2, so a pan of
    // 5 points moves 10 pixels. The ratio of the widths serves both directions; a frame without
    // width counts as 1.
    const double ratio = points > 0 ? installed->bounds().size.width / points : 1.0;
    viewMoves();
    m_oRenderWindow->pan(static_cast<float>(dx * ratio), static_cast<float>(dy * ratio));
}

int NemraCGLViewController::setRenderMode(const std::string& name) {
    const int code = renderModeFromName(name.c_str());
    // An unknown name also returns NStatusOk, so success does not prove that the mode changed.
    if (code < 0 || !m_oRenderWindow)
        return NStatusOk;
    return m_oRenderWindow->renderMeshMode(code);
}

void NemraCGLViewController::renderMeshMode(const std::string& name) {
    setRenderMode(name);
}

int NemraCGLViewController::saveMeshToPath(const std::string& path, bool binaryStl) {
    if (!m_oRenderWindow)
        return NStatusWriteFailed;
    return m_oRenderWindow->saveMeshToPath(path.c_str(),
                                           binaryStl ? NStlForm::Binary : NStlForm::Ascii);
}

bool NemraCGLViewController::canOpenMeshType(const std::string& type) {
    return m_oRenderWindow && m_oRenderWindow->canOpenMeshType(type.c_str());
}

int NemraCGLViewController::openMeshType(const std::string& type, const plat::Bytes* data) {
    if (!m_oRenderWindow)
        return NStatusNotMeshPath;
    NemraOpenRequest request;
    request.kind = NemraOpenKind::Open;
    request.type = type;
    // The bytes are copied into the request, so the caller keeps its own. Null data still goes
    // down the road, carrying a read failure in place of bytes.
    if (data)
        request.bytes.buffer = *data;
    else
        request.readStatus = NStatusCantOpen;
    m_oOpenRoad.start(std::move(request));
    // Waits for the load just started, so that the outcome read next is this request's.
    m_oOpenRoad.finish();
    return m_oOpenRoad.lastOutcome().status;
}
