// The ways of drawing the mesh. The codes are shared with the shell, which
// maps the mode names to them.
#pragma once

enum RenderMode : int {
    None = 0,
    Box = 1,
    Points = 2,
    Wire = 3,
    Flat = 4,
    Smooth = 5,
};

// The code of a mode name: "None", "Box", "Points", "Wire", "Flat" or
// "Smooth", compared exactly, letter case included. -1 for any other name.
int renderModeFromName(const char* name);

// The name of a code, or nullptr for a code outside 0 to 5.
const char* renderModeName(int code);
