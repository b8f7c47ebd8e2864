/*
 * Keeps a fixed table of detail levels for CAD import and one process-wide current level, held in
 * an atomic so that threads can read and set it without a lock. Lookups go through the same table,
 * by level or by name.
 */
#include "formats/NCadDetail.h"

#include <atomic>

namespace {

std::atomic<NCadDetail> g_eDetail{NCadDetail::Normal};

} // namespace

const std::vector<NCadDetailRow>& cadDetails() {
    // Never destroyed: a load let go of at Quit may still read it.
    static const std::vector<NCadDetailRow>& rows = *new const std::vector<NCadDetailRow>{
        {NCadDetail::Coarse, "coarse", "Coarse", 0.004, 0.8},
        {NCadDetail::Normal, "normal", "Normal", 0.001, 0.5},
        {NCadDetail::Fine, "fine", "Fine", 0.0002, 0.25},
    };
    return rows;
}

const NCadDetailRow& cadDetailRow(NCadDetail detail) {
    for (const NCadDetailRow& row : cadDetails())
        if (row.detail == detail)
            return row;
    // A level that is in no row gets row 1, Normal, so the order of the rows matters here.
    return cadDetails()[1];
}

const NCadDetailRow* cadDetailNamed(const std::string& name) {
    for (const NCadDetailRow& row : cadDetails())
        if (name == row.name)
            return &row;
    return nullptr;
}

std::string cadDetailNamesText() {
    std::string text;
    const std::vector<NCadDetailRow>& rows = cadDetails();
    for (size_t i = 0; i < rows.size(); ++i) {
        // The three rows give "coarse, normal or fine": only the last name is preceded by " or ".
        if (i > 0)
            text += i + 1 == rows.size() ? " or " : ", ";
        text += rows[i].name;
    }
    return text;
}

NCadDetail cadDetail() {
    return g_eDetail.load();
}

void setCadDetail(NCadDetail detail) {
    g_eDetail.store(detail);
}
