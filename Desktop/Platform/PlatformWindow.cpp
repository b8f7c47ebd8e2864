#include "PlatformWindow.h"

#include <QAction>
#include <QMenu>
#include <QMessageBox>
#include <QPixmap>
#include <QPointer>
#include <QScreen>

#include "PlatformViewSurface.h"
#include "PlatformWindowSurface.h"

namespace plat {

struct MenuItem::Impl {
    QPointer<QAction> m_pAction;
    std::function<void(MenuItem&)> m_oAction;
};

MenuItem::MenuItem(std::unique_ptr<Impl> impl) : m_oImpl(std::move(impl)) {}
MenuItem::~MenuItem() = default;

std::string MenuItem::name() const {
    return m_oImpl->m_pAction ? m_oImpl->m_pAction->objectName().toStdString() : "";
}

std::string MenuItem::title() const {
    return m_oImpl->m_pAction ? m_oImpl->m_pAction->text().toStdString() : "";
}

int MenuItem::state() const {
    return m_oImpl->m_pAction && m_oImpl->m_pAction->isChecked() ? 1 : 0;
}

void MenuItem::setState(int state) {
    QAction* action = m_oImpl->m_pAction;
    if (!action)
        return;
    if (state)
        action->setCheckable(true);
    action->setChecked(state != 0);
}

bool MenuItem::isEnabled() const {
    QAction* action = m_oImpl->m_pAction;
    return action && action->isEnabled();
}

void MenuItem::setEnabled(bool enabled) {
    if (QAction* action = m_oImpl->m_pAction)
        action->setEnabled(enabled);
}

void MenuItem::setAction(std::function<void(MenuItem& sender)> action) {
    m_oImpl->m_oAction = std::move(action);
}

void MenuItem::performAction() {
    if (m_oImpl->m_oAction)
        m_oImpl->m_oAction(*this);
}

std::unique_ptr<Window> WindowSurface::makeWindow(std::unique_ptr<QMainWindow> window) {
    auto surface = std::make_unique<WindowSurface>();
    for (QAction* action : window->findChildren<QAction*>()) {
        const std::string name = action->objectName().toStdString();
        if (name.empty() || surface->m_oMenuItems.count(name))
            continue;
        // A second key for the same item: the interface file's
        // "alternativeShortcut" (say Ctrl+R beside F5).
        const QString alternative = action->property("alternativeShortcut").toString();
        if (!alternative.isEmpty())
            action->setShortcuts({action->shortcut(), QKeySequence(alternative)});
        auto impl = std::make_unique<MenuItem::Impl>();
        impl->m_pAction = action;
        std::unique_ptr<MenuItem> item(new MenuItem(std::move(impl)));
        MenuItem* itemPointer = item.get();
        QObject::connect(action, &QAction::triggered, action, [action, itemPointer](bool checked) {
            // Qt toggles a checkable item when it is chosen; here the check
            // mark is the action's to set, so the toggle is taken back first.
            if (action->isCheckable()) {
                const QSignalBlocker blocker(action);
                action->setChecked(!checked);
            }
            itemPointer->performAction();
        });
        surface->m_oMenuItems.emplace(name, std::move(item));
    }
    surface->m_oWindow = std::move(window);
    watchKeys(*surface);
    return std::unique_ptr<Window>(new Window(std::move(surface)));
}

Window::Window(std::unique_ptr<WindowSurface> surface) : m_oSurface(std::move(surface)) {}

Window::~Window() {
    // The content view belongs to its owner: take it out before the window
    // deletes its children.
    setContentView(nullptr);
}

void Window::setContentView(View* view) {
    QMainWindow& window = *m_oSurface->m_oWindow;
    if (QWidget* old = window.centralWidget()) {
        window.takeCentralWidget();
        old->hide();
        old->setParent(nullptr);
    }
    m_oSurface->m_pContentView = view;
    QWidget* container = view ? view->surface().m_pContainer.data() : nullptr;
    if (!container)
        return;
    window.setCentralWidget(container);
    if (window.isVisible())
        container->show();
}

View* Window::contentView() const {
    // A view that went away took its container with it.
    return m_oSurface->m_oWindow->centralWidget() ? m_oSurface->m_pContentView : nullptr;
}

MenuItem* Window::menuItem(const std::string& name) const {
    const auto found = m_oSurface->m_oMenuItems.find(name);
    return found == m_oSurface->m_oMenuItems.end() ? nullptr : found->second.get();
}

void Window::setMenuEntries(const std::string& menuName, const std::vector<MenuEntry>& entries) {
    QMenu* menu = m_oSurface->m_oWindow->findChild<QMenu*>(QString::fromStdString(menuName));
    if (!menu)
        return;
    // The item chosen may be the one whose action fills the menu again: the
    // old items go once their signals are over.
    for (QAction* old : menu->actions()) {
        menu->removeAction(old);
        old->deleteLater();
    }
    for (const MenuEntry& entry : entries) {
        if (entry.title.empty()) {
            menu->addSeparator();
            continue;
        }
        QAction* action = menu->addAction(QString::fromStdString(entry.title));
        action->setEnabled(entry.enabled);
        if (entry.action)
            QObject::connect(action, &QAction::triggered, action,
                             [run = entry.action](bool) { run(); });
    }
    menu->menuAction()->setEnabled(!entries.empty());
}

void Window::setMenuAboutToShow(const std::string& menuName, std::function<void()> handler) {
    QMenu* menu = m_oSurface->m_oWindow->findChild<QMenu*>(QString::fromStdString(menuName));
    if (!menu)
        return;
    QObject::disconnect(menu, &QMenu::aboutToShow, nullptr, nullptr);
    if (handler)
        QObject::connect(menu, &QMenu::aboutToShow, menu, std::move(handler));
}

std::string Window::title() const {
    return m_oSurface->m_oWindow->windowTitle().toStdString();
}

void Window::show() {
    m_oSurface->m_oWindow->show();
}

bool Window::saveScreenshot(const std::string& path) const {
    QMainWindow& window = *m_oSurface->m_oWindow;
    QScreen* screen = window.screen();
    if (!screen || !window.isVisible())
        return false;
    // From the screen, not from the widgets: the OpenGL content is only there.
    const QPixmap shot = screen->grabWindow(window.winId());
    return !shot.isNull() && shot.save(QString::fromStdString(path), "PNG");
}

void Window::showMessage(const std::string& text, const std::string& detail) {
    QMainWindow* window = m_oSurface->m_oWindow.get();
    // Owned by the window (Qt's parent), deleted when closed.
    auto* box = new QMessageBox(QMessageBox::Warning, window->windowTitle(),
                                QString::fromStdString(text), QMessageBox::Ok, window);
    if (!detail.empty())
        box->setInformativeText(QString::fromStdString(detail));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    box->open();
    // The keyboard goes to the message, so that Return or Escape answers it.
    box->activateWindow();
}

} // namespace plat
