// The application's window and its menu items, as the main interface file
// made them. Items are found by the names given to them in that file.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace plat {

class View;
struct WindowSurface;

class MenuItem {
public:
    ~MenuItem();
    MenuItem(const MenuItem&) = delete;
    MenuItem& operator=(const MenuItem&) = delete;

    std::string name() const;
    std::string title() const;

    // The check mark: 1 on, 0 off. Choosing the item does not change it; only
    // setState does.
    int state() const;
    void setState(int state);

    // A disabled item is greyed in its menu, and neither it nor its
    // shortcuts can be chosen.
    bool isEnabled() const;
    void setEnabled(bool enabled);

    // What choosing the item does; the item itself is passed as the sender.
    void setAction(std::function<void(MenuItem& sender)> action);
    // Runs the action as if the user had chosen the item.
    void performAction();

private:
    friend struct WindowSurface;
    struct Impl;
    explicit MenuItem(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> m_oImpl;
};

class Window {
public:
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Shows the view as the window's whole content. The view stays owned by
    // whoever owns it; a view that goes away leaves the window empty.
    void setContentView(View* view);
    View* contentView() const;

    // The item of that name in the window's menus, or null.
    MenuItem* menuItem(const std::string& name) const;

    // An item of a menu that the program fills itself (Open Recent). An
    // empty title is a line between items.
    struct MenuEntry {
        std::string title;
        bool enabled = true;
        std::function<void()> action;
    };
    // The menu of that name (in the main interface file) holds these items,
    // in place of those it held. Its "&" marks the key of an item; a title's
    // own "&" must be doubled. An item's action may fill the menu again.
    void setMenuEntries(const std::string& menuName, const std::vector<MenuEntry>& entries);
    // Called just before the menu of that name opens; null for nothing.
    void setMenuAboutToShow(const std::string& menuName, std::function<void()> handler);

    // The window's place as it is when shown normally (not full screen),
    // and the side panel's width, as text to be kept between runs.
    std::string frameState() const;
    // Puts the window where the text says, clamped to the screens there are
    // now: a window saved on a screen that is gone comes back on the first
    // screen, one larger than its screen is made to fit it. Text that says
    // nothing leaves the window as it is.
    void restoreFrameState(const std::string& state);

    // Full screen: the window fills its screen, its menus still there.
    void setFullScreen(bool fullScreen);
    bool isFullScreen() const;
    // Told whenever the window goes into full screen or out of it, by
    // setFullScreen or otherwise; null for nothing.
    void setFullScreenHandler(std::function<void(bool fullScreen)> handler);

    std::string title() const;
    void setTitle(const std::string& title);
    void show();

    // The status line under the content view: one line of text.
    std::string statusText() const;
    // The status line's text as drawn at the line's present width: the whole
    // text, or its start and "…".
    std::string shownStatusText() const;
    void setStatusText(const std::string& text);
    // A busy indicator with its text in the status line, for work that takes
    // a while; hidden again with an empty text.
    void setProgress(const std::string& text);
    std::string progressText() const;
    // Makes the status line now, empty, as tall as the busy indicator makes
    // it: done before the window is shown, the content view above keeps its
    // size when the indicator comes and goes. Otherwise the status line is
    // made when first used.
    void prepareStatusLine();

    // Files dropped on the window, content view included: the local paths,
    // in the order dropped. A drop of anything else is refused.
    void setDropHandler(std::function<void(const std::vector<std::string>& paths)> handler);
    // Writes what the screen shows of the window, menus and content, as a PNG
    // file. False when it could not be grabbed or written.
    bool saveScreenshot(const std::string& path) const;

    // A panel of facts beside the content view, on its right: rows of a
    // label and a value, under a title. Made hidden when first used; the view
    // gives up the panel's width while it is shown.
    void setSidePanel(const std::string& title,
                      const std::vector<std::pair<std::string, std::string>>& rows);
    void showSidePanel(bool shown);
    bool isSidePanelShown() const;
    // The rows as "label: value" lines, for whoever reads the panel back.
    std::string sidePanelText() const;

    // A message to the user over the window, closed with its OK button. The
    // program goes on meanwhile.
    void showMessage(const std::string& text, const std::string& detail = "");

    WindowSurface& surface() const { return *m_oSurface; }

private:
    friend struct WindowSurface;
    explicit Window(std::unique_ptr<WindowSurface> surface);
    std::unique_ptr<WindowSurface> m_oSurface;
};

} // namespace plat
