// File ▸ Save Picture… (F12): a PNG of the view as it is drawn, at the view's
// size in pixels or twice or four times it, drawn off the screen (nothing is
// grabbed from it), its background as drawn or transparent. The choice of
// size and background is kept for the next picture of the run. --screenshot
// writes its picture by the same road.
#pragma once

#include <functional>
#include <string>

#include "NemraGLViewController.h"
#include "NemraMenuBinding.h"
#include "NemraMessages.h"
#include "PlatformWindow.h"

// The sizes offered, as multiples of the view's size in pixels.
constexpr int kPictureScales[] = {1, 2, 4};

// Draws the view's picture and writes it as a PNG file in place of any file
// at the path, which stays as it was when anything fails. False, with why
// set (a sentence), when the picture could not be drawn, encoded or written.
bool writeViewPicture(NemraGLViewController& controller, const std::string& path, int scale,
                      bool transparent, std::string& why);

class NemraSavePicture {
public:
    // shownFile: the file shown (empty for the built-in cube), whose name
    // the picture is proposed under.
    NemraSavePicture(plat::Window& window, NemraGLViewController& controller,
                     std::function<std::string()> shownFile);

    // The save panel with the sizes and the background, then the picture.
    void savePicture(plat::MenuItem* sender);

private:
    plat::Window& m_rWindow;
    NemraGLViewController& m_rController;
    std::function<std::string()> m_oShownFile;
    // The index of the size in kPictureScales, and the background.
    size_t m_nScale = 0;
    bool m_bTransparent = false;
    std::string m_sFolder;
    NemraMenuBinding m_oItem;
};
