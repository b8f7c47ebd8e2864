// What an AMF file describes, as the parser gathers it: objects (their
// vertices, and their volumes' triangles with the colours each level gives),
// materials' colours, and constellations of placed objects and
// constellations.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include <vcg/space/color4.h>

// A colour an element may give: AMF writes components in [0, 1].
struct NAmfColour {
    vcg::Color4b colour = vcg::Color4b(255, 255, 255, 255);
    bool given = false;
};

struct NAmfVolume {
    size_t firstTriangle = 0, endTriangle = 0;
    NAmfColour colour;
    std::string materialId;
};

struct NAmfObject {
    std::vector<float> positions;            // x, y, z a vertex
    std::vector<vcg::Color4b> vertexColours; // a vertex each, only when some vertex gives one
    std::vector<uint32_t> corners;           // v1, v2, v3 a triangle
    std::vector<std::pair<size_t, vcg::Color4b>> triangleColours; // the triangles that give one
    std::vector<NAmfVolume> volumes;
    NAmfColour colour;
};

// An instance: what it places, turned about x, then y, then z (degrees),
// then moved.
struct NAmfInstance {
    std::string id;
    double delta[3] = {0, 0, 0};
    double turn[3] = {0, 0, 0};
};

struct NAmfModel {
    std::unordered_map<std::string, NAmfObject> objects;
    std::vector<std::string> objectOrder; // in the file's order
    std::unordered_map<std::string, std::vector<NAmfInstance>> constellations;
    std::vector<std::string> constellationOrder;
    std::unordered_map<std::string, NAmfColour> materials;
};
