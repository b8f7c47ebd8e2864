/*
 * Translates pointer, wheel and frame events into calls on the delegate, and keeps the OpenGL
 * context attached and current for it. Movement is passed on as differences between successive
 * window positions with y upwards, while the points to zoom, click or centre at are first
 * converted to the drawing surface's pixels. The press handlers set the starting position that the
 * drag handlers measure from, and all buttons share that one position. The delegate may be null,
 * so each use of it is guarded.
 */
#include "GLView.h"

#include "PlatformLog.h"

// clang-format off
const uint32_t GLView::kPixelFormatAttributes[] = {
    plat::GLAttributeAccelerated,
    plat::GLAttributeNoRecovery,
    plat::GLAttributeDoubleBuffer,
    plat::GLAttributeColorSize, 24,
    plat::GLAttributeDepthSize, 16,
    plat::GLAttributeEnd,
};
// clang-format on

const std::vector<GLView::PointerAction>& GLView::pointerActions() {
    static const std::vector<PointerAction> actions = {
        {"Drag", "Turn the model"},
        {"Alt+Drag, or Right-drag", "Zoom towards where the drag started (upwards: closer)"},
        {"Shift+Drag, or Middle-drag", "Move the model with the pointer"},
        {"Wheel", "Zoom towards the pointer (up: closer)"},
        {"Double-click on the model", "Turn about the point under the pointer, brought to the "
                                      "middle of the view"},
        {"Double-click on the background", "Turn about the model's middle, brought to the "
                                           "middle of the view"},
        {"Click, while measuring", "A point of the measure"},
    };
    return actions;
}

GLView::GLView(const plat::Rect& frame, plat::GLContext* shareContext) : NemraCGLView(frame) {
    setPixelFormat(plat::GLPixelFormat::create(kPixelFormatAttributes));
    // Skipped when no format was found; the context is still tried below, with a null format.
    if (m_oPixelFormat)
        useSurfaceFormat(*m_oPixelFormat);
    setContext(plat::GLContext::create(m_oPixelFormat.get(), shareContext));
    // Also when a format was found and the context still could not be made:
    // either way there will be no picture.
    if (!m_oContext)
        plat::log("No OpenGL pixel format");
    addFrameChangeObserver([this] { reshape(); });
}

GLView::~GLView() {
    // The context goes before the format it was made from. Left to the members' own destruction
    // the order would be the reverse, as the format is declared after the context.
    setContext(nullptr);
    setPixelFormat(nullptr);
}

void GLView::lockFocus() {
    NemraCGLView::lockFocus();
    if (!m_oContext)
        return;
    if (m_oContext->view() != this)
        m_oContext->setView(this);
    // Must come before the delegate is told, so that it finds this view's context current.
    m_oContext->makeCurrentContext();
    if (delegate())
        delegate()->viewWasExposed();
}

void GLView::reshape() {
    if (m_oContext)
        m_oContext->update();
    // Told even without a context, unlike in lockFocus().
    if (delegate())
        delegate()->reshape();
}

void GLView::mouseDown(const plat::Event& event) {
    m_oLastMovementPosition = event.locationInWindow();
    m_oDragStart = convertPointToBacking(m_oLastMovementPosition);
    m_bMovedSinceDown = false;
    m_bDoubleClicked = false;
}

void GLView::mouseDoubleClicked(const plat::Event& event) {
    // The release that ends this press is no click of its own.
    m_bDoubleClicked = true;
    if (!delegate())
        return;
    const plat::Point p = convertPointToBacking(event.locationInWindow());
    delegate()->viewDoubleClicked(p.x, p.y);
}

void GLView::mouseUp(const plat::Event& event) {
    // The first click of a double-click is still reported, since its release comes before the flag
    // is set.
    if (m_bMovedSinceDown || m_bDoubleClicked || !delegate())
        return;
    const plat::Point p = convertPointToBacking(event.locationInWindow());
    delegate()->viewClicked(p.x, p.y);
}

void GLView::mouseDragged(const plat::Event& event) {
    const plat::Point p = event.locationInWindow();
    // A reference to the member, not a copy: the member may only be overwritten once the
    // differences are taken.
    const plat::Point& last = m_oLastMovementPosition;
    // Stays set until the next press, so a drag that returns to its start is still no click.
    if (p.x != last.x || p.y != last.y)
        m_bMovedSinceDown = true;
    if (delegate()) {
        // Read anew at each event, Option winning over Shift. From (100, 100) to (110, 95), Option
        // gives a zoom of -5, Shift pan(10, -5), and neither moveX(5, 10): vertical movement
        // first, downwards positive.
        if (event.modifierFlags() & plat::ModifierOption)
            delegate()->zoomAt(static_cast<float>(p.y - last.y), m_oDragStart.x, m_oDragStart.y);
        else if (event.modifierFlags() & plat::ModifierShift)
            delegate()->pan(static_cast<float>(p.x - last.x), static_cast<float>(p.y - last.y));
        else
            delegate()->moveX(static_cast<float>(last.y - p.y), static_cast<float>(p.x - last.x));
    }
    m_oLastMovementPosition = p;
}

void GLView::rightMouseDown(const plat::Event& event) {
    m_oLastMovementPosition = event.locationInWindow();
    m_oDragStart = convertPointToBacking(m_oLastMovementPosition);
}

// Upwards brings the object closer, as an Option-drag does; window managers
// keep Alt-drags for moving windows, right-drags they leave alone.
void GLView::rightMouseDragged(const plat::Event& event) {
    const plat::Point p = event.locationInWindow();
    if (delegate())
        delegate()->zoomAt(static_cast<float>(p.y - m_oLastMovementPosition.y), m_oDragStart.x,
                           m_oDragStart.y);
    m_oLastMovementPosition = p;
}

void GLView::otherMouseDown(const plat::Event& event) {
    // No drag start is kept, as a pan has no fixed point.
    m_oLastMovementPosition = event.locationInWindow();
}

void GLView::otherMouseDragged(const plat::Event& event) {
    const plat::Point p = event.locationInWindow();
    const plat::Point& last = m_oLastMovementPosition;
    if (delegate())
        delegate()->pan(static_cast<float>(p.x - last.x), static_cast<float>(p.y - last.y));
    m_oLastMovementPosition = p;
}

void GLView::scrollWheel(const plat::Event& event) {
    // Scrolling up (positive steps) brings the object closer, as an
    // Option-drag upwards does, towards the pointer.
    if (!delegate())
        return;
    const plat::Point p = convertPointToBacking(event.locationInWindow());
    // Two steps up give 100, one step down -50.
    delegate()->zoomAt(static_cast<float>(event.wheelSteps() * kWheelStepZoom), p.x, p.y);
}
