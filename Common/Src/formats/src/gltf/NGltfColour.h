// glTF's colours are linear; the viewer shows (and the other formats store)
// sRGB bytes. The material's base colour factor, and the conversions both
// ways.
#pragma once

#include <vcg/space/color4.h>

#include <tiny_gltf.h>

// The material's base colour factor (white for no material, or a factor
// that is not four numbers), each component within [0, 1].
vcg::Color4f gltfBaseColour(const tinygltf::Model& model, int material);
bool gltfIsWhite(const vcg::Color4f& colour);
// A linear colour as the sRGB bytes shown; alpha as it is.
vcg::Color4b gltfShownColour(const vcg::Color4f& linear);
// sRGB bytes as the linear colour glTF stores.
vcg::Color4f gltfLinearColour(const vcg::Color4b& shown);
