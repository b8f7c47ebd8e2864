// A picture drawn by the scene, as a PNG file's bytes (libspng): nemra-cli's
// render and the viewer's Save Picture and --screenshot.
#pragma once

#include <vector>

// Encodes width x height RGBA pixels, rows from the bottom up as OpenGL reads
// them, as an 8-bit RGBA PNG with its top row first. False when the picture
// is empty, the pixels are fewer than its size, or the encoder fails (no
// memory): png is left empty then.
bool encodePng(int width, int height, const std::vector<unsigned char>& rgbaBottomUp,
               std::vector<unsigned char>& png);
