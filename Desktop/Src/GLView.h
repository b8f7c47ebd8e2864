// The OpenGL view. It makes and owns its pixel format and context, attaches
// the context to itself when the platform focuses it, keeps the context in
// step with its frame before telling its delegate, and turns left-button
// drags into zoom requests (Option held), pan requests (Shift held) or turn
// requests (neither), right-button drags and wheel steps into zoom requests
// (about where the drag started, or the wheel's pointer), middle-button
// drags into pan requests, and a double-click into a request to centre. It draws nothing itself:
// its controller draws every frame into the context.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "NemraCGLView.h"
#include "PlatformGLContext.h"
#include "PlatformGLPixelFormat.h"

class GLView : public NemraCGLView {
public:
    // Accelerated, no recovery, double buffer, 24 bits of colour, 16 of depth.
    // The first two have no effect on this platform: software renderers serve.
    static const uint32_t kPixelFormatAttributes[];
    // The Option-drag distance, in points, that one step of the wheel stands
    // for. A step moves the object by a fifth of its largest extent: from the
    // framed view of a cube about 13% of the way to its front face; the scene
    // stops the zoom before the front reaches the eye.
    static constexpr float kWheelStepZoom = 50.0f;

    // What each gesture of the pointer does, as the Help menu's table lists
    // it: the gesture ("Right-drag") and its action, one row each, in the
    // order of the handlers below.
    struct PointerAction {
        const char* gesture;
        const char* action;
    };
    static const std::vector<PointerAction>& pointerActions();

    // Makes the pixel format and the context (sharing objects with
    // shareContext when given), neither attached nor current. Without a
    // context it logs "No OpenGL pixel format" and works on without a picture.
    GLView(const plat::Rect& frame, plat::GLContext* shareContext);
    ~GLView() override;

    // Null when no context could be had.
    plat::GLContext* context() const { return m_oContext.get(); }
    void setContext(std::unique_ptr<plat::GLContext> context) { m_oContext = std::move(context); }
    const plat::GLPixelFormat* pixelFormat() const { return m_oPixelFormat.get(); }
    void setPixelFormat(std::unique_ptr<plat::GLPixelFormat> pixelFormat) {
        m_oPixelFormat = std::move(pixelFormat);
    }
    // Where the latest press or drag was, in window coordinates (y upwards).
    plat::Point lastMovementPosition() const { return m_oLastMovementPosition; }

    void lockFocus() override;
    // The frame changed: update the context, then tell the delegate.
    void reshape();
    void mouseDown(const plat::Event& event) override;
    void mouseDragged(const plat::Event& event) override;
    void mouseUp(const plat::Event& event) override;
    void mouseDoubleClicked(const plat::Event& event) override;
    void rightMouseDown(const plat::Event& event) override;
    void rightMouseDragged(const plat::Event& event) override;
    void otherMouseDown(const plat::Event& event) override;
    void otherMouseDragged(const plat::Event& event) override;
    void scrollWheel(const plat::Event& event) override;

private:
    std::unique_ptr<plat::GLContext> m_oContext;
    std::unique_ptr<plat::GLPixelFormat> m_oPixelFormat;
    plat::Point m_oLastMovementPosition;
    // A click is a press and release with no movement between, and not the
    // second press of a double-click.
    bool m_bMovedSinceDown = false;
    bool m_bDoubleClicked = false;
    // Where the drag started, in the drawing surface's pixels: a zoom drag
    // zooms about it.
    plat::Point m_oDragStart;
};
