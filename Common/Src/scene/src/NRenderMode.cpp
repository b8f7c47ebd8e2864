/*
 * Turns render mode names into codes and back, a code being its name's index in one table; names
 * must match in case too.
 */
#include "scene/NRenderMode.h"

#include <cstring>

namespace {

// In the order the names are compared.
const char* const kNames[] = {"None", "Box", "Points", "Wire", "Flat", "Smooth"};

} // namespace

int renderModeFromName(const char* name) {
    if (!name)
        return -1;
    for (int code = 0; code < 6; ++code)
        if (std::strcmp(name, kNames[code]) == 0)
            return code;
    return -1;
}

const char* renderModeName(int code) {
    return code >= 0 && code < 6 ? kNames[code] : nullptr;
}
