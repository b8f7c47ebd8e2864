// View ▸ Full Screen (F11): the window fills its screen with its menus still
// there, and Escape (the item's off key in MainWindow.ui) or the item again
// leave it. The check mark follows the
// window, however it went in or out. What is kept of the window between
// runs is its normal place, never the full screen.
#pragma once

#include "NemraMenuBinding.h"
#include "PlatformWindow.h"

class NemraFullScreen {
public:
    explicit NemraFullScreen(plat::Window& window);
    ~NemraFullScreen();
    NemraFullScreen(const NemraFullScreen&) = delete;
    NemraFullScreen& operator=(const NemraFullScreen&) = delete;

    void toggle();

private:
    plat::Window& m_rWindow;
    NemraMenuBinding m_oItem;
};
