// What the Help menu shows over the window: the window's menu items with
// their keys as the interface file gives them, a table in a panel of its
// own, and the panel about the program.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "PlatformWindow.h"

namespace plat {

struct MenuEntry {
    // The menus' and the item's titles, without their mnemonic marks:
    // {"View", "Units", "Inches"}.
    std::vector<std::string> path;
    // Its keys as the platform writes them ("Ctrl+O", "F5"), the first one
    // first; empty for an item without keys.
    std::vector<std::string> keys;
    // The keys that only turn the checked item off (Esc for Full Screen),
    // the interface file's "offShortcut"; an item whose own key one is
    // still gets it.
    std::vector<std::string> offKeys;
};

// Every item of the window's menus, in the order the menus show them, the
// items of a submenu after its title.
std::vector<MenuEntry> menuEntries(const Window& window);

// A panel beside the window with the title and a table of two columns under
// their headings; the program goes on meanwhile. Shown again, the panel is
// brought forward with the new rows.
void showTablePanel(Window& window, const std::string& title,
                    const std::pair<std::string, std::string>& headings,
                    const std::vector<std::pair<std::string, std::string>>& rows);

// The panel about the program: a heading and lines of text under it, closed
// with its OK button; the program goes on meanwhile.
void showAboutPanel(Window& window, const std::string& title, const std::string& heading,
                    const std::string& text);

// The version of the toolkit the program was built with, and the one it
// runs with: "6.4.2".
std::string toolkitVersionBuilt();
std::string toolkitVersionRunning();

} // namespace plat
