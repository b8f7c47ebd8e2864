// The scene drawn into a framebuffer of its own, of any size the OpenGL
// driver allows, and read back: the viewer's Save Picture and --screenshot,
// and nemra-cli's render. Nothing is taken from the screen, so it works
// where grabbing the screen is forbidden (Wayland) or there is none.
#pragma once

#include <string>
#include <vector>

class NWindow;

struct NScenePicture {
    int width = 0;
    int height = 0;
    // RGBA bytes, bottom row first (as OpenGL reads them). Alpha is 255
    // everywhere, or with a transparent background 0 wherever nothing was
    // drawn and 255 wherever anything was.
    std::vector<unsigned char> rgba;
};

// Draws one frame of the scene as it is, at width x height pixels, with the
// scene's current context, and reads it into picture. The scene's view is
// the same as on the screen, only finer: the projection keeps its angle, so
// a picture twice the view's size shows what the view shows, with points and
// lines twice as wide (NWindow::setPixelScale). Afterwards the
// scene is sized to its view again and asks for a frame. False, with why
// set (a sentence a user can act on), when the driver has no framebuffers
// or none of that size, or the memory for the pixels cannot be had.
bool drawScenePicture(NWindow& scene, int width, int height, bool transparent,
                      NScenePicture& picture, std::string& why);
