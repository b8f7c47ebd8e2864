/*
 * Turns preset and up-axis names into codes, and codes into rotations from model to view
 * coordinates. The rotations are written for a model with z up; for y up, the model is first
 * turned to z up and then seen through the same preset.
 */
#include "scene/NViewPreset.h"

#include <cmath>
#include <cstring>

namespace {

// The position of a name is the code returned for it, so the order has to match the preset
// constants.
const char* const kNames[] = {"iso", "top", "bottom", "front", "back", "left", "right"};
const char* const kUpNames[NUpAxisCount] = {"z", "y"};

// The matrix whose rows are the view's right, up and towards-the-eye
// directions in model coordinates.
vcg::Matrix44f fromRows(const vcg::Point3f& right, const vcg::Point3f& up,
                        const vcg::Point3f& back) {
    vcg::Matrix44f m;
    m.SetIdentity();
    for (int c = 0; c < 3; ++c) {
        m[0][c] = right[c];
        m[1][c] = up[c];
        m[2][c] = back[c];
    }
    return m;
}

} // namespace

int viewPresetFromName(const char* name) {
    if (!name)
        return -1;
    for (int code = 0; code < 7; ++code)
        if (std::strcmp(name, kNames[code]) == 0)
            return code;
    return -1;
}

vcg::Matrix44f viewPresetRotation(int preset) {
    using P = vcg::Point3f;
    switch (preset) {
    case ViewIso: {
        const P back = P(1, -1, 1).Normalize();
        const P right = P(1, 1, 0).Normalize();
        // Towards-the-eye cross right gives up: here (-1, 1, 2) / sqrt(6), so z points upwards in
        // the picture.
        return fromRows(right, back ^ right, back);
    }
    case ViewBottom: return fromRows(P(1, 0, 0), P(0, -1, 0), P(0, 0, -1));
    case ViewFront: return fromRows(P(1, 0, 0), P(0, 0, 1), P(0, -1, 0));
    case ViewBack: return fromRows(P(-1, 0, 0), P(0, 0, 1), P(0, 1, 0));
    case ViewLeft: return fromRows(P(0, -1, 0), P(0, 0, 1), P(-1, 0, 0));
    case ViewRight: return fromRows(P(0, 1, 0), P(0, 0, 1), P(1, 0, 0));
    // Top, and any unknown code, looks down z with x to the right.
    default: return fromRows(P(1, 0, 0), P(0, 1, 0), P(0, 0, 1));
    }
}

int upAxisFromName(const char* name) {
    if (!name)
        return -1;
    for (int up = 0; up < NUpAxisCount; ++up)
        if (std::strcmp(name, kUpNames[up]) == 0)
            return up;
    return -1;
}

const char* upAxisName(int up) {
    // Any code but NUpY reads as z, so the index stays in range.
    return kUpNames[up == NUpY ? NUpY : NUpZ];
}

vcg::Matrix44f viewPresetRotation(int preset, int up) {
    const vcg::Matrix44f view = viewPresetRotation(preset);
    if (up != NUpY)
        return view;
    // +y to +z and +z to -y: a quarter turn about x.
    const vcg::Matrix44f yUp =
        fromRows(vcg::Point3f(1, 0, 0), vcg::Point3f(0, 0, -1), vcg::Point3f(0, 1, 0));
    // The rightmost matrix acts first: the model is stood up before the view is applied.
    return view * yUp;
}
