// Where the window is, kept between runs: its normal place and size, whether
// it was maximised, and the side panel's width.
#include <QDockWidget>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <cstdio>

#include "PlatformWindow.h"
#include "PlatformWindowSurface.h"

namespace plat {

namespace {

// The screen that shows most of the rectangle, or the first one when none
// shows any of it.
QScreen* screenFor(const QRect& rect) {
    // With no screen at all this stays null, which restoreFrameState checks for.
    QScreen* best = QGuiApplication::primaryScreen();
    long long most = 0;
    for (QScreen* screen : QGuiApplication::screens()) {
        const QRect shown = screen->availableGeometry().intersected(rect);
        const long long area = static_cast<long long>(shown.width()) * shown.height();
        // Only a strictly larger area wins, so of two screens that show equal parts the earlier
        // one is kept. The area is multiplied as long long, so large sizes do not overflow an int.
        if (!shown.isEmpty() && area > most) {
            most = area;
            best = screen;
        }
    }
    return best;
}

// The size is cut first: with rect no larger than room, each clamp below has a lower bound that is
// not above its upper one, as std::clamp requires. In a room from 0 to 1919, a window 800 wide
// saved at x 3000 comes back at 1919 + 1 - 800 = 1120.
QRect clampedTo(QRect rect, const QRect& room) {
    rect.setWidth(std::min(rect.width(), room.width()));
    rect.setHeight(std::min(rect.height(), room.height()));
    rect.moveLeft(std::clamp(rect.left(), room.left(), room.right() + 1 - rect.width()));
    rect.moveTop(std::clamp(rect.top(), room.top(), room.bottom() + 1 - rect.height()));
    return rect;
}

} // namespace

std::string Window::frameState() const {
    const QMainWindow& window = *m_oSurface->m_oWindow;
    const QRect normal = window.isVisible() ? window.normalGeometry() : window.geometry();
    // The width comes from the visible panel, else the last one it had, else the one wanted for
    // its next showing; 0 means none.
    int panel = m_oSurface->m_iSidePanelWidth;
    if (auto* dock = window.findChild<QDockWidget*>("sidePanel"); dock && dock->isVisible())
        panel = dock->width();
    if (panel == 0)
        panel = m_oSurface->m_iSidePanelWantedWidth;
    char text[128];
    std::snprintf(text, sizeof text, "%d %d %d %d %d %d", normal.x(), normal.y(), normal.width(),
                  normal.height(), window.isMaximized() ? 1 : 0, panel);
    return text;
}

void Window::restoreFrameState(const std::string& state) {
    int x = 0, y = 0, width = 0, height = 0, maximized = 0, panel = 0;
    // All six numbers must be read and the size be positive before anything changes.
    if (std::sscanf(state.c_str(), "%d %d %d %d %d %d", &x, &y, &width, &height, &maximized,
                    &panel) != 6 ||
        width <= 0 || height <= 0)
        return;
    QMainWindow& window = *m_oSurface->m_oWindow;
    const QRect wanted(x, y, width, height);
    QScreen* screen = screenFor(wanted);
    if (!screen)
        return;
    // The normal place is set before the maximised state, so that leaving that state has a place
    // to return to.
    window.setGeometry(clampedTo(wanted, screen->availableGeometry()));
    if (maximized)
        window.setWindowState(window.windowState() | Qt::WindowMaximized);
    if (panel > 0)
        m_oSurface->m_iSidePanelWantedWidth = panel;
}

} // namespace plat
