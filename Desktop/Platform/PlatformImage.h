// Pictures to files: a frame read back from OpenGL encoded as PNG.
#pragma once

#include "PlatformTypes.h"

namespace plat {

// Encodes width x height RGBA pixels, rows from the bottom up as OpenGL
// reads them, as a PNG file's bytes. False when the picture is empty.
bool encodePng(int width, int height, const unsigned char* rgbaBottomUp, Bytes& png);

} // namespace plat
