// View ▸ CAD Detail: how finely STEP and IGES shapes are cut into triangles
// (coarse, normal or fine, the formats' table of CAD details), one item a
// row, the one chosen checked. The choice is remembered between runs (the
// setting "cadDetail", which a preferences dialog can show too) and set for
// the reads from the start, before any file of the launch is read. A change
// of it tells its owner, which reads the STEP or IGES file shown again.
#pragma once

#include <functional>
#include <vector>

#include "NemraMenuBinding.h"
#include "PlatformWindow.h"
#include "formats/NCadDetail.h"

class NemraCadDetail {
public:
    // Called after the detail changed.
    using Changed = std::function<void()>;

    NemraCadDetail(plat::Window& window, Changed changed);
    NemraCadDetail(const NemraCadDetail&) = delete;
    NemraCadDetail& operator=(const NemraCadDetail&) = delete;

    // The detail chosen, remembered and set for the next reads.
    void choose(NCadDetail detail);

    // The name of the setting that holds the detail's name.
    static const char* settingKey();

private:
    void markChosen();

    Changed m_oChanged;
    std::vector<NemraMenuBinding> m_oItems; // in the table's order
};
