/*
 * Switches the window's full screen, leaving the check mark to the window's own report.
 */
#include "NemraFullScreen.h"

NemraFullScreen::NemraFullScreen(plat::Window& window)
    : m_rWindow(window),
      m_oItem(window, "fullScreenMenuItem", [this](plat::MenuItem&) { toggle(); }) {
    m_rWindow.setFullScreenHandler([this](bool fullScreen) {
        if (plat::MenuItem* item = m_oItem.item())
            item->setState(fullScreen ? 1 : 0);
    });
}

NemraFullScreen::~NemraFullScreen() {
    // The handler captures this, so the window must let it go first.
    m_rWindow.setFullScreenHandler(nullptr);
}

void NemraFullScreen::toggle() {
    m_rWindow.setFullScreen(!m_rWindow.isFullScreen());
}
