#include "NemraPictureCommands.h"

#include <algorithm>

NemraPictureCommands::NemraPictureCommands(plat::Window& window, SceneSource scene)
    : m_oScene(std::move(scene)),
      m_oAutomaticItem(window, "pointSizeAutomaticMenuItem",
                       [this](plat::MenuItem&) { automaticPointSize(); }) {
    m_oItems.emplace_back(window, "pointSizeLargerMenuItem",
                          [this](plat::MenuItem&) { changePointSize(1); });
    m_oItems.emplace_back(window, "pointSizeSmallerMenuItem",
                          [this](plat::MenuItem&) { changePointSize(-1); });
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
