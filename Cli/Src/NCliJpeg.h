// Pictures as JPEG: a frame read back from OpenGL, encoded by libjpeg.
#pragma once

#include <string>
#include <vector>

// Encodes width x height RGBA pixels, rows from the bottom up as OpenGL
// reads them, as a JPEG file's bytes (quality 90, alpha dropped). Returns
// an empty string, or what went wrong.
std::string encodeJpeg(int width, int height, const unsigned char* rgbaBottomUp,
                       std::vector<unsigned char>& jpeg);
