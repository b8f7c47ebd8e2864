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
