/*
 * Reads a material's base colour factor as linear floats, and converts colours between linear
 * floats and sRGB bytes; alpha is scaled but never curved.
 */
#include "gltf/NGltfColour.h"

#include <algorithm>
#include <cmath>

namespace {

// Within [0, 1]; not a number as 0.
float unit(double v) {
    // A comparison with NaN is false, so NaN falls to 0 here; std::min alone would let it through.
    return v > 0 ? float(std::min(v, 1.0)) : 0.0f;
}

float toSrgb(float c) {
    // A linear 0.5 gives about 0.735, which byteOf turns into 188.
    return c <= 0.0031308f ? 12.92f * c : 1.055f * std::pow(c, 1.0f / 2.4f) - 0.055f;
}

float toLinear(float c) {
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

unsigned char byteOf(float c) {
    // unit keeps the product within 0 to 255, so the cast cannot wrap.
    return static_cast<unsigned char>(std::lround(unit(c) * 255.0f));
}

} // namespace

vcg::Color4f gltfBaseColour(const tinygltf::Model& model, int material) {
    if (material < 0 || size_t(material) >= model.materials.size())
        return {1, 1, 1, 1};
    const std::vector<double>& f =
        model.materials[size_t(material)].pbrMetallicRoughness.baseColorFactor;
    if (f.size() != 4)
        return {1, 1, 1, 1};
    return {unit(f[0]), unit(f[1]), unit(f[2]), unit(f[3])};
}

bool gltfIsWhite(const vcg::Color4f& c) {
    return c[0] == 1 && c[1] == 1 && c[2] == 1 && c[3] == 1;
}

vcg::Color4b gltfShownColour(const vcg::Color4f& linear) {
    return {byteOf(toSrgb(unit(linear[0]))), byteOf(toSrgb(unit(linear[1]))),
            byteOf(toSrgb(unit(linear[2]))), byteOf(unit(linear[3]))};
}

vcg::Color4f gltfLinearColour(const vcg::Color4b& shown) {
    return {toLinear(float(shown[0]) / 255.0f), toLinear(float(shown[1]) / 255.0f),
            toLinear(float(shown[2]) / 255.0f), float(shown[3]) / 255.0f};
}
