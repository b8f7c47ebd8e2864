// A view: a rectangle of a window with a drawing surface of its own, that
// receives the pointer's presses and drags (left, right and middle button)
// and the wheel, is
// focused by the platform before anything is drawn into it, and tells its
// observers whenever its drawing surface changes size or screen.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "PlatformEvent.h"
#include "PlatformTypes.h"

namespace plat {

class GLPixelFormat;
class SurfaceWindow;
struct ViewSurface;

class View {
public:
    // A view of the frame's size; the origin is where its window puts it.
    explicit View(const Rect& frame);
    virtual ~View();
    View(const View&) = delete;
    View& operator=(const View&) = delete;

    // Position and size in the window, in points.
    Rect frame() const;
    void setFrameSize(Size size);
    // The drawing surface: origin (0, 0) and the size in device pixels, which
    // on a high-density screen is larger than the frame's size in points. An
    // OpenGL viewport of this size fills the view.
    Rect bounds() const;

    // Registers a call made, on the main thread, every time the drawing surface
    // changes size or screen, and when it first appears on the screen. The
    // calls end with the view.
    void addFrameChangeObserver(std::function<void()> observer);

    // Called by the platform before it draws into the view: when the view
    // first appears and whenever the window system exposes it again.
    virtual void lockFocus() {}
    // The left button pressed in the view.
    virtual void mouseDown(const Event&) {}
    // The pointer moved while the left button, pressed in the view, is held.
    virtual void mouseDragged(const Event&) {}
    // The left button, pressed in the view, released.
    virtual void mouseUp(const Event&) {}
    // The left button pressed a second time soon after the first, near
    // where it was: after that press's mouseDown.
    virtual void mouseDoubleClicked(const Event&) {}
    // The same for the right button, and for the middle one ("other").
    virtual void rightMouseDown(const Event&) {}
    virtual void rightMouseDragged(const Event&) {}
    virtual void otherMouseDown(const Event&) {}
    virtual void otherMouseDragged(const Event&) {}
    // A turn of the wheel over the view.
    virtual void scrollWheel(const Event&) {}

    // An event's location in the window as a point of the drawing surface:
    // device pixels, origin at the view's lower-left corner.
    Point convertPointToBacking(Point locationInWindow) const;

    // The surface takes its pixel format from the OpenGL pixel format that its
    // contexts are made from; set before the view is first shown.
    void useSurfaceFormat(const GLPixelFormat& format);

    // The window-system side of the view, for the platform layer's own use.
    ViewSurface& surface() const { return *m_oSurface; }

private:
    friend class SurfaceWindow;
    void postFrameChange();

    std::unique_ptr<ViewSurface> m_oSurface;
    std::vector<std::function<void()>> m_oFrameChangeObservers;
};

} // namespace plat
