/*
 * Carries Qt's window events to a View and the View's geometry back to its callers. SurfaceWindow
 * receives exposes, resizes and pointer events, turns the pointer's into Event values with a
 * lower-left origin, and calls the view's virtual handlers; ViewSurface ties that window to the
 * container widget that places it. Size and screen changes pass through surfaceMayHaveChanged(),
 * which holds them back until the first expose and then lets only real changes reach the
 * observers. Event locations are in window points, and convertPointToBacking() takes them to the
 * device pixels that bounds() measures.
 */
#include "PlatformView.h"

#include <QMouseEvent>
#include <QWheelEvent>

#include <cmath>

#include "PlatformGLPixelFormat.h"
#include "PlatformGLSurfaceFormat.h"
#include "PlatformViewSurface.h"

namespace plat {

namespace {

// Flags combine, so Shift with Alt gives ModifierShift | ModifierOption; other modifiers are
// dropped.
unsigned modifierFlags(Qt::KeyboardModifiers modifiers) {
    unsigned flags = 0;
    if (modifiers & Qt::ShiftModifier)
        flags |= ModifierShift;
    if (modifiers & Qt::ControlModifier)
        flags |= ModifierControl;
    if (modifiers & Qt::AltModifier)
        flags |= ModifierOption;
    return flags;
}

// One notch of a common mouse wheel, in Qt's eighths of a degree.
constexpr double kAnglePerWheelStep = 120.0;

} // namespace

SurfaceWindow::SurfaceWindow(View& view) : m_rView(view) {
    setSurfaceType(QSurface::OpenGLSurface);
    // A move to another screen can change the pixel ratio with no resize event.
    connect(this, &QWindow::screenChanged, this, [this] { surfaceMayHaveChanged(); });
}

// Qt counts y downwards, Event upwards. With the container at (10, 20) in a window 600 high, local
// (5, 30) becomes (15, 550). Once the container is gone, the point is relative to the surface
// alone.
Point SurfaceWindow::locationInWindow(const QPointF& local) const {
    const QWidget* container = m_rView.surface().m_pContainer;
    const QWidget* top = container ? container->window() : nullptr;
    if (!top)
        return {local.x(), height() - local.y()};
    const QPoint offset = container->mapTo(top, QPoint(0, 0));
    return {local.x() + offset.x(), top->height() - (local.y() + offset.y())};
}

void SurfaceWindow::surfaceMayHaveChanged() {
    if (!m_bAppeared)
        return;
    const qreal ratio = devicePixelRatio();
    // Compared in device pixels: a width of 400 at ratio 1.5 is 600, so a new ratio counts as a
    // change even when the size in points stays the same.
    const QSize size(qRound(width() * ratio), qRound(height() * ratio));
    if (size == m_oPostedSize && screen() == m_pPostedScreen)
        return;
    // Recorded before the observers run, so an event they cause with the same size and screen ends
    // at the test above.
    m_oPostedSize = size;
    m_pPostedScreen = screen();
    m_rView.postFrameChange();
}

void SurfaceWindow::exposeEvent(QExposeEvent*) {
    if (!isExposed())
        return;
    // Runs on each expose, and before the observers hear of the first one.
    m_rView.lockFocus();
    // The first appearance counts as a change: nothing was posted before.
    m_bAppeared = true;
    surfaceMayHaveChanged();
}

void SurfaceWindow::resizeEvent(QResizeEvent*) {
    surfaceMayHaveChanged();
}

void SurfaceWindow::mousePressEvent(QMouseEvent* event) {
    // One drag at a time: a second button pressed during it is ignored.
    const Qt::MouseButton button = event->button();
    if (m_eDragButton != Qt::NoButton ||
        (button != Qt::LeftButton && button != Qt::RightButton && button != Qt::MiddleButton))
        return;
    m_eDragButton = button;
    const Event e(locationInWindow(event->position()), modifierFlags(event->modifiers()));
    if (button == Qt::LeftButton)
        m_rView.mouseDown(e);
    else if (button == Qt::RightButton)
        m_rView.rightMouseDown(e);
    else
        m_rView.otherMouseDown(e);
}

void SurfaceWindow::mouseMoveEvent(QMouseEvent* event) {
    if (m_eDragButton == Qt::NoButton || !(event->buttons() & m_eDragButton))
        return;
    const Event e(locationInWindow(event->position()), modifierFlags(event->modifiers()));
    if (m_eDragButton == Qt::LeftButton)
        m_rView.mouseDragged(e);
    else if (m_eDragButton == Qt::RightButton)
        m_rView.rightMouseDragged(e);
    else
        m_rView.otherMouseDragged(e);
}

void SurfaceWindow::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != m_eDragButton)
        return;
    // Cleared before mouseUp(), so the drag is already over when the handler runs. A right or
    // middle release ends its drag without telling the view.
    m_eDragButton = Qt::NoButton;
    if (event->button() == Qt::LeftButton)
        m_rView.mouseUp(
            Event(locationInWindow(event->position()), modifierFlags(event->modifiers())));
}

void SurfaceWindow::mouseDoubleClickEvent(QMouseEvent* event) {
    // The press before it was handed on as a press; this is the news that
    // it made a double-click.
    if (event->button() == Qt::LeftButton && m_eDragButton == Qt::LeftButton)
        m_rView.mouseDoubleClicked(
            Event(locationInWindow(event->position()), modifierFlags(event->modifiers())));
}

void SurfaceWindow::wheelEvent(QWheelEvent* event) {
    // With Alt held, X servers' Qt turns a vertical wheel into a horizontal one.
    int angle = event->angleDelta().y();
    if (angle == 0 && (event->modifiers() & Qt::AltModifier))
        angle = event->angleDelta().x();
    if (angle == 0)
        return;
    // In notches: an angle of 120 gives 1, 60 gives 0.5 and -120 gives -1.
    m_rView.scrollWheel(Event(locationInWindow(event->position()),
                              modifierFlags(event->modifiers()), angle / kAnglePerWheelStep));
}

ViewSurface::ViewSurface(View& view) : m_pWindow(new SurfaceWindow(view)) {
    // The container takes ownership of the window, so deleting the container is enough to end
    // both.
    m_pContainer = QWidget::createWindowContainer(m_pWindow);
    m_pContainer->setFocusPolicy(Qt::StrongFocus);
}

ViewSurface::~ViewSurface() {
    delete m_pContainer.data();
}

View::View(const Rect& frame) : m_oSurface(std::make_unique<ViewSurface>(*this)) {
    QWidget& container = *m_oSurface->m_pContainer;
    container.move(static_cast<int>(frame.origin.x), static_cast<int>(frame.origin.y));
    container.resize(static_cast<int>(frame.size.width), static_cast<int>(frame.size.height));
}

View::~View() {
    // The derived view is gone already: no observer may hear the window's
    // last events.
    m_oFrameChangeObservers.clear();
    // Reset by hand because members are destroyed in reverse order: the observer list would
    // otherwise be gone before the window that can still post to it.
    m_oSurface.reset();
}

Rect View::frame() const {
    const QWidget* container = m_oSurface->m_pContainer;
    if (!container)
        return {};
    return {{double(container->x()), double(container->y())},
            {double(container->width()), double(container->height())}};
}

// Example at ratio 2: a container 500 high at (10, 50) in a window 600 high has its bottom edge at
// 50, so the window point (110, 150) becomes (200, 200).
Point View::convertPointToBacking(Point locationInWindow) const {
    const QWidget* container = m_oSurface->m_pContainer;
    const QWidget* top = container ? container->window() : nullptr;
    if (!top)
        return locationInWindow;
    const QPoint offset = container->mapTo(top, QPoint(0, 0));
    // Lower-left origins: the view's bottom edge is this far above the window's.
    const double bottom = top->height() - (offset.y() + container->height());
    const double ratio = container->devicePixelRatioF();
    return {(locationInWindow.x - offset.x()) * ratio, (locationInWindow.y - bottom) * ratio};
}

void View::setFrameSize(Size size) {
    if (QWidget* container = m_oSurface->m_pContainer)
        container->resize(static_cast<int>(size.width), static_cast<int>(size.height));
}

Rect View::bounds() const {
    const QWidget* container = m_oSurface->m_pContainer;
    if (!container)
        return {};
    const double ratio = container->devicePixelRatioF();
    return {{0, 0}, {container->width() * ratio, container->height() * ratio}};
}

// Nothing is replayed: an observer added after the view has appeared first hears of the next
// change.
void View::addFrameChangeObserver(std::function<void()> observer) {
    m_oFrameChangeObservers.push_back(std::move(observer));
}

// Observers run in the order they were added. None may add another during its call, since growing
// the list would invalidate this loop.
void View::postFrameChange() {
    for (const auto& observer : m_oFrameChangeObservers)
        observer();
}

// Qt applies a format when it creates the native window, so a later call does not alter an
// existing surface.
void View::useSurfaceFormat(const GLPixelFormat& format) {
    m_oSurface->m_pWindow->setFormat(surfaceFormat(format));
}

} // namespace plat
