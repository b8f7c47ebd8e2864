// The Qt side of a window. Private to the platform layer.
#pragma once

#include <QMainWindow>

#include <functional>

#include "PlatformWindow.h"

namespace plat {

// The property of an item in the interface file naming a key that only turns
// the checked item off ("Esc" for Full Screen): the key filter carries it
// out, the Help table lists it.
inline constexpr const char* kOffShortcut = "offShortcut";

struct WindowSurface {
    // A Window over the main window, with a MenuItem for every named action
    // in it.
    static std::unique_ptr<Window> makeWindow(std::unique_ptr<QMainWindow> window);

    std::unique_ptr<QMainWindow> m_oWindow;
    std::map<std::string, std::unique_ptr<MenuItem>> m_oMenuItems;
    View* m_pContentView = nullptr;
    // The status line and the drop filter, made when first used.
    std::unique_ptr<QObject> m_oDropFilter;
    // The side panel's width to take when it is next shown, and the last it
    // had; 0 for none.
    int m_iSidePanelWantedWidth = 0;
    int m_iSidePanelWidth = 0;
    // Full screen's watcher; the filter that tells it and carries out the
    // items' off keys, made with the window.
    std::function<void(bool)> m_oFullScreenHandler;
    std::unique_ptr<QObject> m_oKeyFilter;
    // The normal place from before full screen, put back when leaving it
    // (without a window manager nothing else does).
    QRect m_oBeforeFullScreen;
};

// Installs the surface's key filter (PlatformWindowFullScreen.cpp).
void watchKeys(WindowSurface& surface);

} // namespace plat
