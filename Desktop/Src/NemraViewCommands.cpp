#include "NemraViewCommands.h"

#include "scene/NViewPreset.h"

namespace {

struct PresetItem {
    const char* name;
    int preset;
};

// The keys 0 to 6, in the order of the menu.
const PresetItem kPresetItems[] = {
    {"viewIsoMenuItem", ViewIso},       {"viewTopMenuItem", ViewTop},
    {"viewBottomMenuItem", ViewBottom}, {"viewFrontMenuItem", ViewFront},
    {"viewBackMenuItem", ViewBack},     {"viewLeftMenuItem", ViewLeft},
    {"viewRightMenuItem", ViewRight},
};

const char* const kOtherItems[] = {"resetViewMenuItem", "orthographicMenuItem", "showEdgesMenuItem",
                                   "lightBothSidesMenuItem", "fileColoursMenuItem"};

} // namespace

NemraViewCommands::NemraViewCommands(plat::Window& window, SceneSource scene)
    : m_rWindow(window), m_oScene(std::move(scene)) {
    for (const PresetItem& item : kPresetItems)
        if (plat::MenuItem* menuItem = m_rWindow.menuItem(item.name)) {
            const int preset = item.preset;
            menuItem->setAction([this, preset](plat::MenuItem&) { showPresetView(preset); });
        }
    if (plat::MenuItem* item = m_rWindow.menuItem("resetViewMenuItem"))
        item->setAction([this](plat::MenuItem&) { resetView(); });
    if (plat::MenuItem* item = m_rWindow.menuItem("orthographicMenuItem"))
        item->setAction([this](plat::MenuItem& sender) { orthographic(sender); });
    if (plat::MenuItem* item = m_rWindow.menuItem("showEdgesMenuItem"))
        item->setAction([this](plat::MenuItem& sender) { showEdges(sender); });
    if (plat::MenuItem* item = m_rWindow.menuItem("lightBothSidesMenuItem"))
        item->setAction([this](plat::MenuItem& sender) { lightBothSides(sender); });
    if (plat::MenuItem* item = m_rWindow.menuItem("fileColoursMenuItem"))
        item->setAction([this](plat::MenuItem& sender) { fileColours(sender); });
}

NemraViewCommands::~NemraViewCommands() {
    for (const PresetItem& item : kPresetItems)
        if (plat::MenuItem* menuItem = m_rWindow.menuItem(item.name))
            menuItem->setAction(nullptr);
    for (const char* name : kOtherItems)
        if (plat::MenuItem* menuItem = m_rWindow.menuItem(name))
            menuItem->setAction(nullptr);
}

void NemraViewCommands::resetView() {
    if (NWindow* scene = m_oScene())
        scene->resetView();
}

void NemraViewCommands::showPresetView(int preset) {
    if (NWindow* scene = m_oScene())
        scene->showPresetView(preset);
}

void NemraViewCommands::orthographic(plat::MenuItem& sender) {
    NWindow* scene = m_oScene();
    if (!scene)
        return;
    scene->setOrthographic(!scene->isOrthographic());
    sender.setState(scene->isOrthographic() ? 1 : 0);
}

void NemraViewCommands::showEdges(plat::MenuItem& sender) {
    NWindow* scene = m_oScene();
    if (!scene)
        return;
    const bool on = !sender.state();
    // Without memory for the edges they stay asked for, and are not drawn.
    scene->setShowEdges(on);
    sender.setState(on ? 1 : 0);
}

void NemraViewCommands::lightBothSides(plat::MenuItem& sender) {
    NWindow* scene = m_oScene();
    if (!scene)
        return;
    scene->setLightBothSides(!scene->lightsBothSides());
    sender.setState(scene->lightsBothSides() ? 1 : 0);
}

void NemraViewCommands::fileColours(plat::MenuItem& sender) {
    NWindow* scene = m_oScene();
    if (!scene)
        return;
    // A mesh without colours keeps its orange, and the item stays off.
    scene->setFileColours(!scene->showsFileColours());
    sender.setState(scene->showsFileColours() ? 1 : 0);
}

void NemraViewCommands::meshShown() {
    NWindow* scene = m_oScene();
    if (plat::MenuItem* item = m_rWindow.menuItem("fileColoursMenuItem"))
        item->setState(scene && scene->showsFileColours() ? 1 : 0);
}
