// The View menu's choices of how the picture is drawn beyond the render
// mode: Point Size (Automatic, Larger, Smaller), Background (black, dark
// grey, white), Up Axis (+Z, +Y), the two remembered between runs, and Show
// Axes (the axes indicator, on at the start),
// each the action of its menu item, check marks kept. Each is one call on
// the scene.
#pragma once

#include <functional>
#include <vector>

#include "NemraMenuBinding.h"
#include "PlatformWindow.h"
#include "scene/NWindow.h"

class NemraPictureCommands {
public:
    // The scene, or null before there is one.
    using SceneSource = std::function<NWindow*()>;

    // Becomes the action of the window's items, found by their names.
    NemraPictureCommands(plat::Window& window, SceneSource scene);
    NemraPictureCommands(const NemraPictureCommands&) = delete;
    NemraPictureCommands& operator=(const NemraPictureCommands&) = delete;

    // Points of the size the view chooses (Automatic's check mark on).
    void automaticPointSize();
    // A pixel larger or smaller than the points are drawn now, asked for
    // (Automatic's check mark off).
    void changePointSize(float by);
    // The background (NBackground), stored for the next run.
    void chooseBackground(int background);
    // The up axis (NUpAxis), stored for the next run; the view shown again
    // for it.
    void chooseUpAxis(int up);
    // The axes indicator shown or hidden.
    void showAxes(plat::MenuItem& sender);
    // Gives the scene, once there is one, the choices made before it.
    void sceneMade();

    // The setting that keeps the background between runs.
    static constexpr const char* kBackgroundSetting = "background";
    static constexpr const char* kUpAxisSetting = "upAxis";

private:
    SceneSource m_oScene;
    int m_eBackground = 0;
    int m_eUpAxis = 0;
    bool m_bShowAxes = true;
    NemraMenuBinding m_oAutomaticItem;
    // Black, dark grey and white, in NBackground's order.
    std::vector<NemraMenuBinding> m_oBackgroundItems;
    // +Z and +Y, in NUpAxis's order.
    std::vector<NemraMenuBinding> m_oUpAxisItems;
    std::vector<NemraMenuBinding> m_oItems;
};
