// Full screen, and the key filter that tells of it and carries out the
// items' off keys (Escape leaves full screen).
#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QMenuBar>
#include <QScreen>
#include <QWindow>

#include "PlatformWindow.h"
#include "PlatformWindowSurface.h"

namespace plat {

namespace {

// Sees the window's state changes and the keys pressed in it. A key that is
// an item's off key (kOffShortcut) turns that item off when it is checked:
// a key's shortcut override comes before any item's shortcut, and is let
// through, so that an item whose own key it is still has it (Esc ends a
// measure and leaves full screen at once).
class KeyFilter : public QObject {
public:
    explicit KeyFilter(WindowSurface& surface) : m_rSurface(surface) {}

    bool eventFilter(QObject* receiver, QEvent* event) override {
        QMainWindow* window = m_rSurface.m_oWindow.get();
        if (!window)
            return false;
        if (event->type() == QEvent::WindowStateChange && receiver == window) {
            if (m_rSurface.m_oFullScreenHandler)
                m_rSurface.m_oFullScreenHandler(window->isFullScreen());
        } else if (event->type() == QEvent::ShortcutOverride) {
            auto* key = static_cast<QKeyEvent*>(event);
            auto* widget = qobject_cast<QWidget*>(receiver);
            if (!widget || widget->window() != window || key->isAutoRepeat())
                return false;
            const QKeySequence pressed(key->keyCombination());
            for (QAction* action : window->findChildren<QAction*>())
                if (action->isChecked() && action->isEnabled() &&
                    QKeySequence(action->property(kOffShortcut).toString()) == pressed)
                    action->trigger();
        }
        return false;
    }

private:
    WindowSurface& m_rSurface;
};

} // namespace

void watchKeys(WindowSurface& surface) {
    if (surface.m_oKeyFilter)
        return;
    surface.m_oKeyFilter = std::make_unique<KeyFilter>(surface);
    qApp->installEventFilter(surface.m_oKeyFilter.get());
}

void Window::setFullScreen(bool fullScreen) {
    QMainWindow& window = *m_oSurface->m_oWindow;
    if (fullScreen == window.isFullScreen())
        return;
    if (fullScreen) {
        m_oSurface->m_oBeforeFullScreen = window.normalGeometry();
        window.showFullScreen();
        // Without a window manager the window is not made to fill its
        // screen by anyone else.
        QScreen* screen = window.screen();
        if (QWindow* handle = window.windowHandle();
            screen && handle && handle->geometry() != screen->geometry())
            handle->setGeometry(screen->geometry());
    } else if (window.windowState() & Qt::WindowMaximized) {
        window.showMaximized();
    } else {
        window.showNormal();
        if (m_oSurface->m_oBeforeFullScreen.isValid())
            window.setGeometry(m_oSurface->m_oBeforeFullScreen);
    }
    // The menus stay within reach.
    window.menuBar()->show();
}

bool Window::isFullScreen() const {
    return m_oSurface->m_oWindow->isFullScreen();
}

void Window::setFullScreenHandler(std::function<void(bool fullScreen)> handler) {
    m_oSurface->m_oFullScreenHandler = std::move(handler);
}

} // namespace plat
