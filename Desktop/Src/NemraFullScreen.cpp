#include "NemraFullScreen.h"

NemraFullScreen::NemraFullScreen(plat::Window& window)
    : m_rWindow(window),
      m_oItem(window, "fullScreenMenuItem", [this](plat::MenuItem&) { toggle(); }) {
    m_rWindow.setFullScreenHandler([this](bool fullScreen) {
        if (plat::MenuItem* item = m_oItem.item())
            item->setState(fullScreen ? 1 : 0);
    });
    m_rWindow.setEscapeHandler([this] {
        if (m_rWindow.isFullScreen())
            m_rWindow.setFullScreen(false);
    });
}

NemraFullScreen::~NemraFullScreen() {
    m_rWindow.setFullScreenHandler(nullptr);
    m_rWindow.setEscapeHandler(nullptr);
}

void NemraFullScreen::toggle() {
    m_rWindow.setFullScreen(!m_rWindow.isFullScreen());
}
