/*
 * Ties the rows of the CAD detail table to menu items and keeps the detail in force, the stored
 * setting and the check marks in step. The constructor puts the stored detail in force. A later
 * pick goes through choose(), and only then is the owner told.
 */
#include "NemraCadDetail.h"

#include <string>

#include "PlatformSettings.h"

namespace {

// The items of MainWindow.ui, in the order of the table's rows.
const char* const kItems[] = {"cadDetailCoarseMenuItem", "cadDetailNormalMenuItem",
                              "cadDetailFineMenuItem"};

} // namespace

const char* NemraCadDetail::settingKey() {
    return "cadDetail";
}

NemraCadDetail::NemraCadDetail(plat::Window& window, Changed changed)
    : m_oChanged(std::move(changed)) {
    const std::vector<NCadDetailRow>& rows = cadDetails();
    // Stops at the shorter of the two lists, so item i belongs to row i, which markChosen() relies
    // on.
    for (size_t i = 0; i < rows.size() && i < std::size(kItems); ++i) {
        const NCadDetail detail = rows[i].detail;
        m_oItems.emplace_back(window, kItems[i], [this, detail](plat::MenuItem&) {
            if (detail == cadDetail())
                return markChosen();
            choose(detail);
            if (m_oChanged)
                m_oChanged();
        });
    }
    // A stored name the table does not know leaves the default.
    const NCadDetailRow* stored =
        cadDetailNamed(plat::storedSetting(settingKey(), cadDetailRow(NCadDetail::Normal).name));
    // Set directly, not through choose(): starting up stores nothing and does not call the owner.
    setCadDetail(stored ? stored->detail : NCadDetail::Normal);
    markChosen();
}

void NemraCadDetail::choose(NCadDetail detail) {
    setCadDetail(detail);
    plat::storeSetting(settingKey(), cadDetailRow(detail).name);
    markChosen();
}

void NemraCadDetail::markChosen() {
    const std::vector<NCadDetailRow>& rows = cadDetails();
    for (size_t i = 0; i < m_oItems.size(); ++i)
        if (plat::MenuItem* item = m_oItems[i].item())
            item->setState(rows[i].detail == cadDetail() ? 1 : 0);
}
