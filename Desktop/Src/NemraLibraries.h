// The libraries the viewer is built with, their versions as the build found
// them, and their licences: the About panel lists them.
#pragma once

#include <vector>

struct NemraLibrary {
    const char* name;
    const char* version; // as built; empty where the build cannot tell
    const char* licence; // SPDX
};

const std::vector<NemraLibrary>& nemraLibraries();

// The viewer's own licence.
constexpr const char* kNemraLicence = "GPL-3.0-or-later";
