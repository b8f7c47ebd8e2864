/*
 * Keeps the choices of background, up axis and axes indicator, so that they can be made before
 * there is a scene. A menu action changes the member, stores the setting where there is one, and
 * brings the scene and the check marks into line. sceneMade() hands all three choices to the scene
 * and has to be called again once a scene exists. The point size is kept by the scene alone, so a
 * size chosen before that is not carried over.
 */
#include "NemraPictureCommands.h"

#include <algorithm>

#include "PlatformSettings.h"
#include "scene/NBackground.h"
#include "scene/NViewPreset.h"

namespace {

// In NBackground's order; the view has no transparent background.
const char* const kBackgroundItems[] = {"backgroundBlackMenuItem", "backgroundGreyMenuItem",
                                        "backgroundWhiteMenuItem"};
// In NUpAxis's order.
const char* const kUpAxisItems[] = {"upAxisZMenuItem", "upAxisYMenuItem"};

} // namespace

NemraPictureCommands::NemraPictureCommands(plat::Window& window, SceneSource scene)
    : m_oScene(std::move(scene)),
      m_oAutomaticItem(window, "pointSizeAutomaticMenuItem",
                       [this](plat::MenuItem&) { automaticPointSize(); }) {
    m_oItems.emplace_back(window, "pointSizeLargerMenuItem",
                          [this](plat::MenuItem&) { changePointSize(1); });
    m_oItems.emplace_back(window, "pointSizeSmallerMenuItem",
                          [this](plat::MenuItem&) { changePointSize(-1); });
    // b is captured by value, so each item keeps its own index, which is also its NBackground
    // value.
    for (int b = 0; b < int(std::size(kBackgroundItems)); ++b)
        m_oBackgroundItems.emplace_back(window, kBackgroundItems[b],
                                        [this, b](plat::MenuItem&) { chooseBackground(b); });
    NBackground stored = NBackgroundBlack;
    backgroundFromKey(plat::storedSetting(kBackgroundSetting, ""), stored);
    // A stored background may be one the menu has no item for. With three items 0, 1 and 2 are
    // taken and a higher value becomes black.
    m_eBackground = stored < int(std::size(kBackgroundItems)) ? stored : NBackgroundBlack;
    for (int up = 0; up < NUpAxisCount; ++up)
        m_oUpAxisItems.emplace_back(window, kUpAxisItems[up],
                                    [this, up](plat::MenuItem&) { chooseUpAxis(up); });
    // A negative result, which is no axis, is raised to 0, the +Z item.
    m_eUpAxis = std::max(0, upAxisFromName(plat::storedSetting(kUpAxisSetting, "").c_str()));
    m_oItems.emplace_back(window, "showAxesMenuItem",
                          [this](plat::MenuItem& sender) { showAxes(sender); });
    // Comes after the item vectors are filled and the settings are read, since it sets the check
    // marks from both.
    sceneMade();
}

void NemraPictureCommands::sceneMade() {
    if (NWindow* scene = m_oScene()) {
        scene->setBackground(m_eBackground);
        scene->setShowAxes(m_bShowAxes);
        // Setting the axis shows the view again, so it is skipped when nothing changes. Otherwise
        // choosing a background would disturb the user's view.
        if (scene->upAxis() != m_eUpAxis)
            scene->setUpAxis(m_eUpAxis);
    }
    for (size_t up = 0; up < m_oUpAxisItems.size(); ++up)
        if (plat::MenuItem* item = m_oUpAxisItems[up].item())
            item->setState(int(up) == m_eUpAxis ? 1 : 0);
    for (size_t b = 0; b < m_oBackgroundItems.size(); ++b)
        if (plat::MenuItem* item = m_oBackgroundItems[b].item())
            item->setState(int(b) == m_eBackground ? 1 : 0);
}

void NemraPictureCommands::showAxes(plat::MenuItem& sender) {
    // Not stored, so the indicator is on again at the next start.
    m_bShowAxes = !m_bShowAxes;
    sender.setState(m_bShowAxes ? 1 : 0);
    if (NWindow* scene = m_oScene())
        scene->setShowAxes(m_bShowAxes);
}

void NemraPictureCommands::chooseUpAxis(int up) {
    m_eUpAxis = up;
    plat::storeSetting(kUpAxisSetting, upAxisName(up));
    // Called without the comparison in sceneMade(), so choosing the axis already in use shows the
    // view again too. sceneMade() then moves the check mark.
    if (NWindow* scene = m_oScene())
        scene->setUpAxis(up);
    sceneMade();
}

void NemraPictureCommands::chooseBackground(int background) {
    m_eBackground = background;
    plat::storeSetting(kBackgroundSetting, backgroundInfo(NBackground(background)).key);
    sceneMade();
}

void NemraPictureCommands::automaticPointSize() {
    // A size of 0 asks for the automatic size, which is why changePointSize() must not step down
    // to it.
    if (NWindow* scene = m_oScene())
        scene->setPointSize(0);
    if (plat::MenuItem* item = m_oAutomaticItem.item())
        item->setState(1);
}

void NemraPictureCommands::changePointSize(float by) {
    NWindow* scene = m_oScene();
    // With no scene there is no size to step from, and Automatic keeps its check mark.
    if (!scene)
        return;
    // Steps from the size drawn now, so the first step away from Automatic is one pixel. The floor
    // is 1: from 1.5, Smaller gives max(1, 0.5) = 1.
    scene->setPointSize(std::max(1.0f, scene->pointSize() + by));
    if (plat::MenuItem* item = m_oAutomaticItem.item())
        item->setState(0);
}
