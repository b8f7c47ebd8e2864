/*
 * Turns an attribute list into a pixel format and checks that this machine can provide it.
 * GLPixelFormat::create parses the list, asks Qt for a trial context in the format surfaceFormat
 * derives, and lets meets compare the format received with the one wanted. The trial context is
 * gone when create returns; only the description is kept.
 */
#include "PlatformGLPixelFormat.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>

#include "PlatformGLSurfaceFormat.h"

namespace plat {

QSurfaceFormat surfaceFormat(const GLPixelFormat& format) {
    QSurfaceFormat qt;
    qt.setRenderableType(QSurfaceFormat::OpenGL);
    qt.setVersion(2, 1);
    qt.setProfile(QSurfaceFormat::CompatibilityProfile);
    // Rounded up so that the three channels together never have fewer bits than asked: 24 gives 8
    // each, and 16 gives 6 each, 18 in all.
    const int channel = (format.colorSize() + 2) / 3;
    qt.setRedBufferSize(channel);
    qt.setGreenBufferSize(channel);
    qt.setBlueBufferSize(channel);
    qt.setDepthBufferSize(format.depthSize());
    qt.setSwapBehavior(format.doubleBuffer() ? QSurfaceFormat::DoubleBuffer
                                             : QSurfaceFormat::SingleBuffer);
    return qt;
}

bool meets(const QSurfaceFormat& actual, const GLPixelFormat& format) {
    const int colour = actual.redBufferSize() + actual.greenBufferSize() + actual.blueBufferSize();
    // Core profiles of 3.2 and later have no fixed-function pipeline.
    const bool fixedFunction =
        actual.profile() != QSurfaceFormat::CoreProfile || actual.version() < qMakePair(3, 2);
    // Only an outright single-buffered answer fails a request for double buffering; without that
    // request either kind passes.
    return actual.renderableType() == QSurfaceFormat::OpenGL && fixedFunction &&
           colour >= format.colorSize() && actual.depthBufferSize() >= format.depthSize() &&
           (!format.doubleBuffer() || actual.swapBehavior() != QSurfaceFormat::SingleBuffer);
}

std::unique_ptr<GLPixelFormat> GLPixelFormat::create(const uint32_t* attributes) {
    if (!attributes)
        return nullptr;
    std::unique_ptr<GLPixelFormat> format(new GLPixelFormat);
    for (const uint32_t* a = attributes; *a != GLAttributeEnd; ++a) {
        switch (*a) {
        case GLAttributeDoubleBuffer: format->m_bDoubleBuffer = true; break;
        case GLAttributeAccelerated:
        case GLAttributeNoRecovery: break;
        case GLAttributeColorSize:
        case GLAttributeDepthSize: {
            const uint32_t attribute = *a;
            // Steps onto the value, so that the loop's own ++a goes on to the next attribute: in
            // {GLAttributeColorSize, 24, GLAttributeEnd} the 24 is never taken for an attribute.
            const uint32_t value = *++a;
            if (value > 128)
                return nullptr;
            if (attribute == GLAttributeColorSize)
                format->m_iColorSize = static_cast<int>(value);
            else
                format->m_iDepthSize = static_cast<int>(value);
            break;
        }
        default: return nullptr;
        }
    }

    // Ask a renderer for such a context once, as the window system would.
    QOpenGLContext probe;
    probe.setFormat(surfaceFormat(*format));
    // Creation can succeed with a different format than the one asked for, so the format received
    // is checked as well.
    if (!probe.create() || !meets(probe.format(), *format))
        return nullptr;
    return format;
}

} // namespace plat
