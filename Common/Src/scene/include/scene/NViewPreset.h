// The preset views of the scene, with +z up as in STL and 3D-printing files.
// Top is the start view: the eye on +z, +y up on the screen. The codes follow
// the keys that choose them.
#pragma once

#include <vcg/math/matrix44.h>

enum ViewPreset : int {
    ViewIso = 0,    // from the front-right-top direction, +z up
    ViewTop = 1,    // looking down along -z, +y up
    ViewBottom = 2, // looking up along +z, -y up
    ViewFront = 3,  // looking along +y, +z up
    ViewBack = 4,   // looking along -y, +z up
    ViewLeft = 5,   // looking along +x, +z up
    ViewRight = 6,  // looking along -x, +z up
};

// The code of a lower-case view name ("iso", "top", "bottom", "front",
// "back", "left", "right"), or -1.
int viewPresetFromName(const char* name);

// The rotation that turns the model from its own axes to the view's (x to the
// right, y up, z towards the eye); the identity for Top and for unknown codes.
vcg::Matrix44f viewPresetRotation(int preset);

// The axis of the model that is up: +z (STL, 3D printing; the start) or +y
// (most OBJ, glTF and many PLY files, whose front faces +z).
enum NUpAxis : int { NUpZ = 0, NUpY = 1, NUpAxisCount };
// The axis of a lower-case name ("z", "y"), or -1.
int upAxisFromName(const char* name);
const char* upAxisName(int up);
// The preset's rotation for a model whose up is the axis given: with +y up,
// the views are those of +z up of the model turned so that +y is +z and +z
// is -y (Front looks at its +z side, Top down onto it from +y).
vcg::Matrix44f viewPresetRotation(int preset, int up);
