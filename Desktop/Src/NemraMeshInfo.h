// The Mesh Info panel beside the view, the Units it writes lengths in, and
// Show Problems: View ▸ Mesh Info (key I) shows and hides the panel, the
// four unit items choose the file's unit (remembered between runs), Show
// Problems draws the boundary and non-manifold edges over the mesh. The
// facts come from the scene's worker; they are asked for only while the
// panel or the problems are shown.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "facts/NMeshFacts.h"
#include "facts/NUnits.h"
#include "NemraCGLViewController.h"
#include "NemraMenuBinding.h"
#include "PlatformTimer.h"
#include "PlatformWindow.h"

// The panel's rows for the facts in the unit, the file's own or the one
// chosen.
std::vector<std::pair<std::string, std::string>> meshInfoRows(const NMeshFacts& facts, NUnit unit,
                                                              bool fileUnit = false);

class NemraMeshInfo {
public:
    // The settings key of the unit, and the names of the menu items.
    static constexpr const char* kUnitSetting = "units";
    static constexpr double kPollInterval = 0.05;

    // Becomes the action of its menu items and takes the stored unit.
    NemraMeshInfo(plat::Window& window, NemraCGLViewController& controller);
    ~NemraMeshInfo();
    NemraMeshInfo(const NemraMeshInfo&) = delete;
    NemraMeshInfo& operator=(const NemraMeshInfo&) = delete;

    // The scene shows another mesh (or none): its facts are waited for.
    void meshChanged();

    void toggleMeshInfo(plat::MenuItem* sender);
    void toggleProblems(plat::MenuItem* sender);
    void chooseUnit(plat::MenuItem* sender);

    NUnit unit() const { return m_eUnit; }
    bool isShown() const { return m_rWindow.isSidePanelShown(); }

private:
    void setUnit(NUnit unit);
    // The facts are wanted while the panel or the problems are shown.
    void updateWanted();
    // Shows the facts once the worker has them, polling until then.
    void refresh();

    plat::Window& m_rWindow;
    NemraCGLViewController& m_rController;
    NUnit m_eUnit = kDefaultUnit;
    bool m_bProblems = false;
    NemraMenuBinding m_oMeshInfoItem;
    NemraMenuBinding m_oProblemsItem;
    // In the order of NUnit.
    std::vector<NemraMenuBinding> m_oUnitItems;
    std::unique_ptr<plat::Timer> m_oPollTimer;
};
