// Conversions between the platform layer's pixel format and Qt's. Private to
// the platform layer.
#pragma once

#include <QSurfaceFormat>

#include "PlatformGLPixelFormat.h"

namespace plat {

// The Qt format asked for: the pixel format's buffers, OpenGL 2.1 in the
// compatibility profile.
QSurfaceFormat surfaceFormat(const GLPixelFormat& format);

// Whether a context that was given `actual` meets `format`: at least the
// bits asked for, double buffering when asked, and the fixed-function
// pipeline.
bool meets(const QSurfaceFormat& actual, const GLPixelFormat& format);

} // namespace plat
