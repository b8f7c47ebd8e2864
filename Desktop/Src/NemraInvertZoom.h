// View ▸ Invert Zoom: every zoom request, the wheel's and the zoom drags',
// goes the other way (the wheel turned up moves the model away). The choice
// is kept between runs (the setting "invertZoom") and the item's check mark
// shows it.
#pragma once

#include "NemraCGLViewController.h"
#include "NemraMenuBinding.h"
#include "PlatformWindow.h"

class NemraInvertZoom {
public:
    // Gives the controller the stored choice.
    NemraInvertZoom(plat::Window& window, NemraCGLViewController& controller);

    // Turns the inversion on or off, stores it and moves the check mark.
    void invertZoom(plat::MenuItem* sender);

private:
    void show();

    NemraCGLViewController& m_rController;
    NemraMenuBinding m_oItem;
};
