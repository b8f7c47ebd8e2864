// The Qt side of a window. Private to the platform layer.
#pragma once

#include <QMainWindow>

#include <functional>

#include "PlatformWindow.h"

namespace plat {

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
    // Full screen's and Escape's watchers, made when first used.
    std::function<void(bool)> m_oFullScreenHandler;
    std::function<void()> m_oEscapeHandler;
    std::unique_ptr<QObject> m_oKeyFilter;
    // The normal place from before full screen, put back when leaving it
    // (without a window manager nothing else does).
    QRect m_oBeforeFullScreen;
};

} // namespace plat
