// One menu item's action for as long as the binding lives: the item is found
// in the window by its name and given the action when the binding is made,
// and none when it goes. Whoever owns the action owns the binding, so the
// window, which outlives it, never reaches an owner that is gone, and each
// item's name is spelled once. Where the window has no item of the name the
// binding holds none and does nothing.
#pragma once

#include <functional>
#include <string>

#include "PlatformWindow.h"

class NemraMenuBinding {
public:
    using Action = std::function<void(plat::MenuItem& sender)>;

    NemraMenuBinding(plat::Window& window, const std::string& name, Action action);
    // The item no longer does anything.
    ~NemraMenuBinding();
    NemraMenuBinding(const NemraMenuBinding&) = delete;
    NemraMenuBinding& operator=(const NemraMenuBinding&) = delete;
    // The item and its action go to the new binding; the old one holds none.
    NemraMenuBinding(NemraMenuBinding&& other) noexcept;
    NemraMenuBinding& operator=(NemraMenuBinding&&) = delete;

    // The item, for its check mark; null where the window has none.
    plat::MenuItem* item() const { return m_pItem; }

private:
    plat::MenuItem* m_pItem;
};
