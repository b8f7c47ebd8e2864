#include "NemraPictureCommands.h"

#include <algorithm>

#include "PlatformSettings.h"
#include "scene/NBackground.h"

namespace {

// In NBackground's order; the view has no transparent background.
const char* const kBackgroundItems[] = {"backgroundBlackMenuItem", "backgroundGreyMenuItem",
                                        "backgroundWhiteMenuItem"};

} // namespace

NemraPictureCommands::NemraPictureCommands(plat::Window& window, SceneSource scene)
    : m_oScene(std::move(scene)),
      m_oAutomaticItem(window, "pointSizeAutomaticMenuItem",
                       [this](plat::MenuItem&) { automaticPointSize(); }) {
    m_oItems.emplace_back(window, "pointSizeLargerMenuItem",
                          [this](plat::MenuItem&) { changePointSize(1); });
    m_oItems.emplace_back(window, "pointSizeSmallerMenuItem",
                          [this](plat::MenuItem&) { changePointSize(-1); });
    for (int b = 0; b < int(std::size(kBackgroundItems)); ++b)
        m_oBackgroundItems.emplace_back(window, kBackgroundItems[b],
                                        [this, b](plat::MenuItem&) { chooseBackground(b); });
    NBackground stored = NBackgroundBlack;
    backgroundFromKey(plat::storedSetting(kBackgroundSetting, ""), stored);
    m_eBackground = stored < int(std::size(kBackgroundItems)) ? stored : NBackgroundBlack;
    sceneMade();
}

void NemraPictureCommands::sceneMade() {
    if (NWindow* scene = m_oScene())
        scene->setBackground(m_eBackground);
    for (size_t b = 0; b < m_oBackgroundItems.size(); ++b)
        if (plat::MenuItem* item = m_oBackgroundItems[b].item())
            item->setState(int(b) == m_eBackground ? 1 : 0);
}

void NemraPictureCommands::chooseBackground(int background) {
    m_eBackground = background;
    plat::storeSetting(kBackgroundSetting, backgroundInfo(NBackground(background)).key);
    sceneMade();
}

void NemraPictureCommands::automaticPointSize() {
    if (NWindow* scene = m_oScene())
        scene->setPointSize(0);
    if (plat::MenuItem* item = m_oAutomaticItem.item())
        item->setState(1);
}

void NemraPictureCommands::changePointSize(float by) {
    NWindow* scene = m_oScene();
    if (!scene)
        return;
    scene->setPointSize(std::max(1.0f, scene->pointSize() + by));
    if (plat::MenuItem* item = m_oAutomaticItem.item())
        item->setState(0);
}
