/*
 * Ties the items of the view menu to the scene. Each command asks m_oScene for the scene when it
 * runs, not when it is bound, and does nothing if there is none. The switches change the scene
 * first and then set the item's check mark, mostly from what the scene reports back. meshShown
 * sets the mark for file colours without a click, since that one depends on the mesh.
 */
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

} // namespace

NemraViewCommands::NemraViewCommands(plat::Window& window, SceneSource scene)
    : m_oScene(std::move(scene)),
      m_oFileColoursItem(window, "fileColoursMenuItem",
                         [this](plat::MenuItem& sender) { fileColours(sender); }) {
    for (const PresetItem& item : kPresetItems) {
        // The callback takes its own copy of the number, as it runs after the loop has ended.
        const int preset = item.preset;
        m_oItems.emplace_back(window, item.name,
                              [this, preset](plat::MenuItem&) { showPresetView(preset); });
    }
    m_oItems.emplace_back(window, "resetViewMenuItem", [this](plat::MenuItem&) { resetView(); });
    m_oItems.emplace_back(window, "orthographicMenuItem",
                          [this](plat::MenuItem& sender) { orthographic(sender); });
    m_oItems.emplace_back(window, "showEdgesMenuItem",
                          [this](plat::MenuItem& sender) { showEdges(sender); });
    m_oItems.emplace_back(window, "lightBothSidesMenuItem",
                          [this](plat::MenuItem& sender) { lightBothSides(sender); });
    m_oItems.emplace_back(window, "headlightOnlyMenuItem",
                          [this](plat::MenuItem& sender) { headlightOnly(sender); });
}

NemraViewCommands::~NemraViewCommands() = default;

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
    // The scene's own setting is turned over, not the mark's, and the mark is then read back from
    // it, so a mark that had gone out of step is put right by the next click.
    scene->setOrthographic(!scene->isOrthographic());
    sender.setState(scene->isOrthographic() ? 1 : 0);
}

void NemraViewCommands::showEdges(plat::MenuItem& sender) {
    NWindow* scene = m_oScene();
    if (!scene)
        return;
    // Here the mark decides, unlike in the other switches, and it is set from what was asked. It
    // therefore stays on when the edges cannot be drawn, and the next click turns them off.
    const bool on = !sender.state();
    // Without memory for the edges they stay asked for, and are not drawn.
    scene->setShowEdges(on);
    sender.setState(on ? 1 : 0);
}

void NemraViewCommands::lightBothSides(plat::MenuItem& sender) {
    NWindow* scene = m_oScene();
    if (!scene)
        return;
    // Works from the scene's setting as orthographic does; without a scene the mark stays as it
    // was.
    scene->setLightBothSides(!scene->lightsBothSides());
    sender.setState(scene->lightsBothSides() ? 1 : 0);
}

void NemraViewCommands::headlightOnly(plat::MenuItem& sender) {
    NWindow* scene = m_oScene();
    if (!scene)
        return;
    // Turned over in the scene and read back, so the mark follows the scene.
    scene->setHeadlightOnly(!scene->isHeadlightOnly());
    sender.setState(scene->isHeadlightOnly() ? 1 : 0);
}

void NemraViewCommands::fileColours(plat::MenuItem& sender) {
    NWindow* scene = m_oScene();
    if (!scene)
        return;
    // A mesh without colours keeps its orange, and the item stays off.
    scene->setFileColours(!scene->showsFileColours());
    sender.setState(scene->showsFileColours() ? 1 : 0);
}

// To be called once the scene has its new mesh, because the answer is read from it: a mark left on
// by a coloured mesh goes off when the next one shows no colours of its own.
void NemraViewCommands::meshShown() {
    NWindow* scene = m_oScene();
    // The item can be null, and then there is no mark to set. Without a scene the mark goes off,
    // whereas a click on the item leaves it alone.
    if (plat::MenuItem* item = m_oFileColoursItem.item())
        item->setState(scene && scene->showsFileColours() ? 1 : 0);
}
