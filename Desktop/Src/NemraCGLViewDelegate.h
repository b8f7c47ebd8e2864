// What a view asks of its delegate: zoom, turn and pan requests from drags and
// the wheel, and the news that its frame changed or its pixels were lost.
#pragma once

class NemraCGLViewDelegate {
public:
    virtual ~NemraCGLViewDelegate() = default;

    // An Option-drag's or a right-drag's vertical movement in points, or a
    // wheel step's worth; positive brings the object closer.
    virtual void zoom(float delta) = 0;
    // The same about a point of the drawing surface (device pixels, origin
    // lower left): the wheel's pointer, or where a zoom drag started. What
    // the picture shows there stays there.
    virtual void zoomAt(float delta, double x, double y) {
        (void)x;
        (void)y;
        zoom(delta);
    }
    // A double-click of the left button at the point of the drawing surface
    // (device pixels, origin lower left).
    virtual void viewDoubleClicked(double x, double y) {
        (void)x;
        (void)y;
    }
    // A plain drag: the turn about the x axis (from the vertical movement),
    // then about the y axis (from the horizontal one).
    virtual void moveX(float moveX, float moveY) = 0;
    // A click: the left button pressed and released without a drag, at the
    // point of the drawing surface (device pixels, origin lower left).
    virtual void viewClicked(double x, double y) {
        (void)x;
        (void)y;
    }
    // A middle-drag or Shift-drag: the movement in points, x to the right
    // and y up; the object follows the pointer.
    virtual void pan(float dx, float dy) = 0;
    // The view's frame changed and its context follows the new size.
    virtual void reshape() = 0;
    // The window system showed the view again (a window over it went away):
    // what it showed is gone until the next frame.
    virtual void viewWasExposed() {}
};
