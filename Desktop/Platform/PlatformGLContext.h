// An OpenGL rendering context. It draws into the view it is attached to;
// until then it can be made current all the same (on a hidden surface of its
// own), so that state set up early is in place once the view shows.
#pragma once

#include <memory>

namespace plat {

class GLPixelFormat;
class View;

class GLContext {
public:
    // A context of the format, sharing objects with shareContext when that is
    // given; null when there is no format or no context can be had.
    static std::unique_ptr<GLContext> create(const GLPixelFormat* format, GLContext* shareContext);
    ~GLContext();
    GLContext(const GLContext&) = delete;
    GLContext& operator=(const GLContext&) = delete;

    // The view the context draws into, or null. A view that goes away detaches
    // itself.
    View* view() const;
    // Attaches the context to the view; later frames appear in it.
    void setView(View* view);

    // Makes the context the current one of the calling thread. False when the
    // window system refuses.
    bool makeCurrentContext();
    static void clearCurrentContext();
    bool isCurrent() const;

    // Adapts the context to the new size and position of its view.
    void update();
    // Presents the frame drawn since the last flush: swaps the buffers of a
    // double-buffered context whose view is on the screen, otherwise only
    // finishes the commands given so far.
    void flushBuffer();

private:
    struct Impl;
    explicit GLContext(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> m_oImpl;
};

} // namespace plat
