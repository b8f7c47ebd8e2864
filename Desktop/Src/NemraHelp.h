// The Help menu: Keyboard and Mouse (F1, ?), one table of every key of the
// menus, read from the menus themselves (the interface file is the one place
// a key is given), and every gesture of the pointer (GLView's table); and
// About Nemra: the version, the licence, and the libraries with the versions
// it was built with and their licences.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "NemraGLViewController.h"
#include "NemraMenuBinding.h"
#include "PlatformWindow.h"

// The rows of the Keyboard and Mouse table: each key of each menu item with
// the item's menus and title ("File ▸ Open…"), in the menus' order, then
// the pointer's gestures.
std::vector<std::pair<std::string, std::string>> keyboardAndMouseRows(const plat::Window& window);

// The About panel's text under its heading, the OpenGL in use among the
// libraries when it is given ("4.5 (Compatibility Profile) Mesa 22.3.6").
std::string aboutText(const std::string& openGL);

class NemraHelp {
public:
    NemraHelp(plat::Window& window, NemraGLViewController& controller);

    void showKeyboardAndMouse(plat::MenuItem* sender);
    void showAbout(plat::MenuItem* sender);

private:
    plat::Window& m_rWindow;
    NemraGLViewController& m_rController;
    NemraMenuBinding m_oKeysItem;
    NemraMenuBinding m_oAboutItem;
};
