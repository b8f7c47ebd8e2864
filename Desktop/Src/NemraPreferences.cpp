/*
 * Describes the whole-number preferences in one table, reads them back within their bounds and
 * edits them in a modal panel. run() makes a panel row from each table row and its current value,
 * and stores the panel's rows if it was accepted. A new table row therefore reaches the panel and
 * the settings without other changes here.
 */
#include "NemraPreferences.h"

#include <algorithm>
#include <string>

#include "PlatformDialogs.h"
#include "PlatformSettings.h"

const std::vector<NemraPreference>& nemraPreferenceTable() {
    // A bound in bytes, not a count of files: what the folder costs the disk
    // is its size, and one scan can outweigh a thousand small parts.
    static const std::vector<NemraPreference> table = {
        {kCacheLimitPreference,
         "Cache folder holds at most",
         "MiB",
         0,
         1024 * 1024,
         1024,
         "The oldest copies go first; the versions Open Recent offers go last.",
         {}},
    };
    return table;
}

// Throws nothing for bad text: what can't be read as a number gives the row's fallback, and a key
// outside the table gives 0.
long long preferenceValue(const char* key) {
    for (const NemraPreference& row : nemraPreferenceTable()) {
        if (std::string(row.key) != key)
            continue;
        const std::string stored = plat::storedSetting(row.key, "");
        try {
            size_t used = 0;
            const long long value = std::stoll(stored, &used);
            // The whole text has to be the number: "12abc" uses 2 of 5 characters and falls back
            // to 1024. One outside the bounds is clamped instead, so -5 becomes 0 and 2000000
            // becomes 1048576. Text that has no number, or one too large for long long, makes
            // stoll() throw and also ends at the fallback.
            if (used == stored.size())
                return std::clamp(value, row.minimum, row.maximum);
        } catch (...) {
        }
        return row.fallback;
    }
    return 0;
}

NemraPreferences::NemraPreferences(plat::Window& window, std::function<void()> changed)
    : m_oChanged(std::move(changed)),
      m_oItem(window, "preferencesMenuItem", [this](plat::MenuItem&) { run(); }) {}

void NemraPreferences::run() {
    plat::PreferencesPanel panel;
    for (const NemraPreference& row : nemraPreferenceTable())
        panel.addRow({row.key, row.label, row.unit, row.minimum, row.maximum,
                      preferenceValue(row.key), row.choices, row.note});
    // Any result but 1 leaves the settings untouched and the callback uncalled.
    if (panel.runModal() != 1)
        return;
    for (const plat::PreferencesPanel::Row& row : panel.rows())
        plat::storeSetting(row.key, std::to_string(row.value));
    // Called after all the rows are stored, so that preferenceValue() gives the callback the new
    // values.
    if (m_oChanged)
        m_oChanged();
}
