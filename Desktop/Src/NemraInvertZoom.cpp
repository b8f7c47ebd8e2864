/*
 * Keeps the zoom direction, its stored setting and the check mark in step; the controller holds
 * the state, and show() reads it back from there.
 */
#include "NemraInvertZoom.h"

#include "PlatformSettings.h"

namespace {

const char* const kInvertZoomSetting = "invertZoom";

} // namespace

NemraInvertZoom::NemraInvertZoom(plat::Window& window, NemraCGLViewController& controller)
    : m_rController(controller), m_oItem(window, "invertZoomMenuItem",
                                         [this](plat::MenuItem& sender) { invertZoom(&sender); }) {
    // Only the exact text "true" inverts; a missing setting or another text leaves the inversion
    // off.
    m_rController.setZoomInverted(plat::storedSetting(kInvertZoomSetting, "false") == "true");
    show();
}

void NemraInvertZoom::invertZoom(plat::MenuItem*) {
    const bool inverted = !m_rController.isZoomInverted();
    m_rController.setZoomInverted(inverted);
    plat::storeSetting(kInvertZoomSetting, inverted ? "true" : "false");
    show();
}

void NemraInvertZoom::show() {
    if (plat::MenuItem* item = m_oItem.item())
        item->setState(m_rController.isZoomInverted() ? 1 : 0);
}
