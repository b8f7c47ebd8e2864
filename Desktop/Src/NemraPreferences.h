// The Preferences dialog (File ▸ Preferences…) and the settings it sets,
// from one table: a setting is one row of it (its key in the stored
// settings, its label, bounds and default), so that another one is a row
// more. Changes are stored when the dialog is confirmed, and the owner is
// told.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "NemraMenuBinding.h"
#include "PlatformWindow.h"

// A whole number between its bounds, with its unit; or, with choices, one of
// them, stored as its index (the bounds then 0 and the last index).
struct NemraPreference {
    const char* key;
    const char* label;
    const char* unit;
    long long minimum;
    long long maximum;
    long long fallback;
    const char* note;
    std::vector<std::string> choices = {};
};

// The rows of the dialog, in its order.
const std::vector<NemraPreference>& nemraPreferenceTable();

// The cache folder's bound, in MiB.
constexpr const char* kCacheLimitPreference = "cacheLimitMiB";

// The stored value of the table's row of that key, within its bounds, else
// the row's default.
long long preferenceValue(const char* key);

class NemraPreferences {
public:
    // changed runs after the dialog stored new values.
    NemraPreferences(plat::Window& window, std::function<void()> changed);

    // Runs the dialog; its values are stored when it is confirmed.
    void run();

private:
    std::function<void()> m_oChanged;
    NemraMenuBinding m_oItem;
};
