/*
 * Holds the table of background colours and finds a row by its NBackground value or by its key.
 */
#include "scene/NBackground.h"

namespace {

// Indexed by NBackground, so the rows must keep the order of its values.
const NBackgroundInfo kBackgrounds[NBackgroundCount] = {
    {"black", "Black", {0.0f, 0.0f, 0.0f, 1.0f}},
    {"grey", "Dark Grey", {0.25f, 0.25f, 0.25f, 1.0f}},
    {"white", "White", {1.0f, 1.0f, 1.0f, 1.0f}},
    {"transparent", "Transparent", {0.0f, 0.0f, 0.0f, 0.0f}},
};

} // namespace

const NBackgroundInfo& backgroundInfo(NBackground background) {
    return kBackgrounds[background >= 0 && background < NBackgroundCount ? background
                                                                         : NBackgroundBlack];
}

// Letter case counts; for an unknown key, background keeps its value.
bool backgroundFromKey(const std::string& key, NBackground& background) {
    for (int b = 0; b < NBackgroundCount; ++b)
        if (key == kBackgrounds[b].key) {
            background = static_cast<NBackground>(b);
            return true;
        }
    return false;
}
