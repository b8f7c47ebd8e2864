#include "PlatformGLContext.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QPointer>

#include "PlatformGLPixelFormat.h"
#include "PlatformGLSurfaceFormat.h"
#include "PlatformViewSurface.h"

namespace plat {

struct GLContext::Impl {
    QOpenGLContext m_oContext;
    // The surface the context is current on before it has a view on the screen.
    std::unique_ptr<QOffscreenSurface> m_oHidden;
    View* m_pView = nullptr;
    QPointer<SurfaceWindow> m_pWindow;

    QOffscreenSurface* hidden() {
        if (!m_oHidden) {
            m_oHidden = std::make_unique<QOffscreenSurface>();
            m_oHidden->setFormat(m_oContext.format());
            m_oHidden->create();
        }
        return m_oHidden.get();
    }

    // The attached view's native window, once the window system has made it.
    QWindow* viewWindow() const {
        return m_pWindow && m_pWindow->handle() ? m_pWindow.data() : nullptr;
    }
};

GLContext::GLContext(std::unique_ptr<Impl> impl) : m_oImpl(std::move(impl)) {}

GLContext::~GLContext() {
    if (isCurrent())
        m_oImpl->m_oContext.doneCurrent();
}

std::unique_ptr<GLContext> GLContext::create(const GLPixelFormat* format, GLContext* shareContext) {
    if (!format)
        return nullptr;
    auto impl = std::make_unique<Impl>();
    impl->m_oContext.setFormat(surfaceFormat(*format));
    if (shareContext)
        impl->m_oContext.setShareContext(&shareContext->m_oImpl->m_oContext);
    if (!impl->m_oContext.create() || !meets(impl->m_oContext.format(), *format))
        return nullptr;
    return std::unique_ptr<GLContext>(new GLContext(std::move(impl)));
}

View* GLContext::view() const {
    return m_oImpl->m_pWindow ? m_oImpl->m_pView : nullptr;
}

void GLContext::setView(View* view) {
    m_oImpl->m_pView = view;
    m_oImpl->m_pWindow = view ? view->surface().m_pWindow : nullptr;
}

bool GLContext::makeCurrentContext() {
    Impl& d = *m_oImpl;
    if (QWindow* window = d.viewWindow())
        return d.m_oContext.makeCurrent(window);
    return d.m_oContext.makeCurrent(d.hidden());
}

void GLContext::clearCurrentContext() {
    if (QOpenGLContext* current = QOpenGLContext::currentContext())
        current->doneCurrent();
}

bool GLContext::isCurrent() const {
    return QOpenGLContext::currentContext() == &m_oImpl->m_oContext;
}

void GLContext::update() {
    // Binding another surface and then the view's again makes the driver take
    // up the view's new size now: binding the same one again is a no-op, and
    // drivers otherwise look at the size only after a swap.
    Impl& d = *m_oImpl;
    if (isCurrent() && d.viewWindow()) {
        d.m_oContext.makeCurrent(d.hidden());
        makeCurrentContext();
    }
}

void GLContext::flushBuffer() {
    Impl& d = *m_oImpl;
    QWindow* window = d.viewWindow();
    if (window && window->isExposed() && d.m_oContext.surface() == window &&
        d.m_oContext.format().swapBehavior() != QSurfaceFormat::SingleBuffer) {
        d.m_oContext.swapBuffers(window);
        return;
    }
    if (isCurrent())
        d.m_oContext.functions()->glFlush();
}

} // namespace plat
