// The commands of the View menu and the drawing options of the Render menu:
// Reset View, the seven preset views, Orthographic, File Colours, Headlight
// Only, Show Edges and Light Both Sides, each the action of its menu item,
// check marks kept. Each is one call on the scene.
#pragma once

#include <functional>
#include <vector>

#include "NemraMenuBinding.h"
#include "PlatformWindow.h"
#include "scene/NWindow.h"

class NemraViewCommands {
public:
    // The scene, or null before there is one.
    using SceneSource = std::function<NWindow*()>;

    // Becomes the action of the window's items, found by their names.
    NemraViewCommands(plat::Window& window, SceneSource scene);
    // The window outlives the commands: its items no longer reach them once
    // their bindings go with the commands.
    ~NemraViewCommands();
    NemraViewCommands(const NemraViewCommands&) = delete;
    NemraViewCommands& operator=(const NemraViewCommands&) = delete;

    void resetView();
    void showPresetView(int preset);
    // Each turns its option over; the sender's check mark follows.
    void orthographic(plat::MenuItem& sender);
    void showEdges(plat::MenuItem& sender);
    void lightBothSides(plat::MenuItem& sender);
    void headlightOnly(plat::MenuItem& sender);
    void fileColours(plat::MenuItem& sender);
    // File Colours' check mark after a new mesh is shown: on where it has
    // colours, which the scene then draws.
    void meshShown();

private:
    SceneSource m_oScene;
    // File Colours, whose check mark follows the mesh shown, and the rest.
    NemraMenuBinding m_oFileColoursItem;
    std::vector<NemraMenuBinding> m_oItems;
};
