/*
 * Gives a named menu item its action on construction and clears it on destruction, doing neither
 * when the window returned null for the name.
 */
#include "NemraMenuBinding.h"

#include <utility>

NemraMenuBinding::NemraMenuBinding(plat::Window& window, const std::string& name, Action action)
    : m_pItem(window.menuItem(name)) {
    if (m_pItem)
        m_pItem->setAction(std::move(action));
}

NemraMenuBinding::~NemraMenuBinding() {
    if (m_pItem)
        m_pItem->setAction(nullptr);
}

// The source is set to null so that its destructor can't clear the action that now belongs here,
// as happens when a vector of bindings grows.
NemraMenuBinding::NemraMenuBinding(NemraMenuBinding&& other) noexcept
    : m_pItem(std::exchange(other.m_pItem, nullptr)) {}
