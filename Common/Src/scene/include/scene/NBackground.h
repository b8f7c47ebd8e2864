// The backgrounds a picture is drawn on: the black of the start, a dark
// grey and a white for dark parts and documents, and no background at all
// (transparent) for pictures laid over others, such as thumbnails.
#pragma once

#include <string>

enum NBackground : int {
    NBackgroundBlack,
    NBackgroundGrey,
    NBackgroundWhite,
    NBackgroundTransparent,
    NBackgroundCount
};

struct NBackgroundInfo {
    const char* key;  // "black", "grey", "white", "transparent": settings and the command line
    const char* name; // as a menu shows it
    float rgba[4];    // the clear colour
};

const NBackgroundInfo& backgroundInfo(NBackground background);
// The background of the key; false (background unchanged) for any other text.
bool backgroundFromKey(const std::string& key, NBackground& background);
