// The glTF 2.0 reader, for .gltf (JSON, its buffers in data URIs or in
// files beside it) and .glb (binary): tinygltf parses the file, and this
// reader places the triangles of every mesh the scene holds, its accessors
// checked against the bytes of their buffers (NGltfAccessors), its node tree
// walked once (NGltfScene).
//
// Triangles, strips and fans, indexed or not, become faces; points become a
// point cloud where the file holds no triangles; lines and textures are not
// read. Colours: COLOR_0 times the material's base colour factor as vertex
// colours, else, where some material has a base colour factor that is not
// white, that factor as the colour of the faces; glTF's colours are linear
// and are shown as sRGB.
#include "NMeshReaders.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include <tiny_gltf.h>

#include "NImportedMesh.h"
#include "base/NBulkMemory.h"
#include "base/NPrintable.h"
#include "base/NStatus.h"
#include "gltf/NGltfAccessors.h"
#include "gltf/NGltfColour.h"
#include "gltf/NGltfDraco.h"
#include "gltf/NGltfFiles.h"
#include "gltf/NGltfScene.h"

namespace {

// tinygltf counts a file's bytes in an unsigned int.
constexpr uint64_t kMaxGltfBytes = std::numeric_limits<unsigned int>::max();
// Placed triangles (and vertices) beyond those the file stores: more is a
// file that asks for far more memory than it holds.
constexpr uint64_t kMaxPlacedBeyondStored = 10'000'000;

// Extensions a file may require that change nothing of the triangles'
// places or their colours read here (or, for quantisation, are read as any
// accessor is, and Draco's compression is decoded before anything is read).
bool harmlessRequirement(const std::string& extension) {
    static const char* const known[] = {"KHR_mesh_quantization", "KHR_draco_mesh_compression",
                                        "KHR_texture_transform", "KHR_texture_basisu",
                                        "EXT_texture_webp",      "KHR_lights_punctual",
                                        "KHR_materials_"};
    for (const char* name : known)
        if (extension.compare(0, std::strlen(name), name) == 0)
            return true;
    return false;
}

bool isTriangles(int mode) {
    return mode == TINYGLTF_MODE_TRIANGLES || mode == TINYGLTF_MODE_TRIANGLE_STRIP ||
           mode == TINYGLTF_MODE_TRIANGLE_FAN;
}

int attribute(const tinygltf::Primitive& p, const char* name) {
    const auto found = p.attributes.find(name);
    return found == p.attributes.end() ? -1 : found->second;
}

// The number of corners a primitive's faces are made from (its indices, or
// its vertices).
uint64_t cornerCount(const tinygltf::Model& model, const tinygltf::Primitive& p) {
    const int at = p.indices >= 0 ? p.indices : attribute(p, "POSITION");
    return at >= 0 && size_t(at) < model.accessors.size()
               ? uint64_t(model.accessors[size_t(at)].count)
               : 0;
}

uint64_t triangleCount(int mode, uint64_t corners) {
    if (mode == TINYGLTF_MODE_TRIANGLES)
        return corners / 3;
    return corners >= 3 ? corners - 2 : 0;
}

// The corners of triangle i of a strip or fan or list.
void triangleCorners(int mode, const uint32_t* corners, uint64_t i, uint32_t out[3]) {
    if (mode == TINYGLTF_MODE_TRIANGLES) {
        out[0] = corners[3 * i], out[1] = corners[3 * i + 1], out[2] = corners[3 * i + 2];
    } else if (mode == TINYGLTF_MODE_TRIANGLE_STRIP) {
        // Every other triangle turned back, so that all face one way.
        out[0] = corners[i + (i & 1)], out[1] = corners[i + 1 - (i & 1)], out[2] = corners[i + 2];
    } else { // fan
        out[0] = corners[i + 1], out[1] = corners[i + 2], out[2] = corners[0];
    }
}

struct Totals {
    uint64_t vertices = 0, triangles = 0;
    uint64_t storedVertices = 0, storedTriangles = 0;
    bool triangles_ = false;
    bool vertexColours = false;
    bool materialColours = false;
    unsigned undrawn = 0; // NUndrawn bits: lines, and textures of what is drawn
};

bool isLines(int mode) {
    return mode == TINYGLTF_MODE_LINE || mode == TINYGLTF_MODE_LINE_LOOP ||
           mode == TINYGLTF_MODE_LINE_STRIP;
}

// Whether the material shows a texture (its colour, normals, light or
// shine), none of which is drawn.
bool hasTexture(const tinygltf::Model& model, int material) {
    if (material < 0 || size_t(material) >= model.materials.size())
        return false;
    const tinygltf::Material& m = model.materials[size_t(material)];
    return m.pbrMetallicRoughness.baseColorTexture.index >= 0 ||
           m.pbrMetallicRoughness.metallicRoughnessTexture.index >= 0 ||
           m.normalTexture.index >= 0 || m.occlusionTexture.index >= 0 ||
           m.emissiveTexture.index >= 0;
}

class Placing {
public:
    Placing(const tinygltf::Model& model, Nemra& mesh, uint64_t limit)
        : m_rModel(model), m_rMesh(mesh), m_nLimit(limit) {}

    // What the placements add up to, and which colours they need.
    int count(const std::vector<NGltfPlacement>& placements, Totals& t) const {
        for (int pass = 0; pass < 2; ++pass) {
            // Each mesh's primitives count once towards what the file stores.
            std::vector<char> counted(m_rModel.meshes.size(), 0);
            for (const NGltfPlacement& placement : placements) {
                const tinygltf::Mesh& m = m_rModel.meshes[size_t(placement.mesh)];
                for (const tinygltf::Primitive& p : m.primitives) {
                    if (p.extensions.count("KHR_draco_mesh_compression") != 0)
                        return NStatusNotSupported;
                    if (p.material < -1 ||
                        (p.material >= 0 && size_t(p.material) >= m_rModel.materials.size()))
                        return NStatusDamaged;
                    if (pass == 0 && isLines(p.mode))
                        t.undrawn |= NUndrawnLines;
                    const int position = attribute(p, "POSITION");
                    const bool drawn = pass == 0 ? isTriangles(p.mode)
                                                 : !t.triangles_ && p.mode == TINYGLTF_MODE_POINTS;
                    if (!drawn)
                        continue;
                    int status = checkGltfAccessor(m_rModel, position, m_nLimit);
                    if (status == NStatusOk && pass == 0 && p.indices >= 0)
                        status = checkGltfAccessor(m_rModel, p.indices, m_nLimit);
                    if (status != NStatusOk)
                        return status;
                    const uint64_t vertices = m_rModel.accessors[size_t(position)].count;
                    const uint64_t triangles =
                        pass == 0 ? triangleCount(p.mode, cornerCount(m_rModel, p)) : 0;
                    t.vertices += vertices;
                    t.triangles += triangles;
                    if (!counted[size_t(placement.mesh)]) {
                        t.storedVertices += vertices;
                        t.storedTriangles += triangles;
                    }
                    if (pass == 0 && triangles > 0)
                        t.triangles_ = true;
                    if (hasTexture(m_rModel, p.material))
                        t.undrawn |= NUndrawnTextures;
                    t.vertexColours = t.vertexColours || attribute(p, "COLOR_0") >= 0;
                    if (p.material >= 0 && !gltfIsWhite(gltfBaseColour(m_rModel, p.material)))
                        t.materialColours = true;
                }
                counted[size_t(placement.mesh)] = 1;
            }
        }
        if (t.vertices > t.storedVertices + kMaxPlacedBeyondStored ||
            t.triangles > t.storedTriangles + kMaxPlacedBeyondStored)
            return NStatusTooLarge;
        return NStatusOk;
    }

    // Adds the drawn primitives of one placed mesh: triangles, or with
    // points only, the vertices of points.
    int place(const NGltfPlacement& placement, const Totals& t) {
        const bool mirrored = gltfMirrors(placement.transform);
        for (const tinygltf::Primitive& p : m_rModel.meshes[size_t(placement.mesh)].primitives) {
            const bool faces = isTriangles(p.mode);
            if (!(faces || (!t.triangles_ && p.mode == TINYGLTF_MODE_POINTS)))
                continue;
            int status = placeVertices(p, placement.transform, t);
            if (status == NStatusOk && faces)
                status = placeFaces(p, mirrored, t);
            if (status != NStatusOk)
                return status;
        }
        return NStatusOk;
    }

private:
    int placeVertices(const tinygltf::Primitive& p, const NGltfMatrix& m, const Totals& t) {
        int n = 0;
        int status =
            readGltfFloats(m_rModel, attribute(p, "POSITION"), 3, 3, m_nLimit, m_vfNumbers, n);
        if (status != NStatusOk)
            return status;
        m_nFirst = m_nVertices;
        m_nCount = m_vfNumbers.size() / 3;
        // A primitive placed as it is keeps its numbers exactly (a sum of
        // products would turn -0 into +0).
        const bool placedAsItIs = m == gltfIdentity();
        for (size_t i = 0; i < m_nCount; ++i) {
            const double x = m_vfNumbers[3 * i], y = m_vfNumbers[3 * i + 1],
                         z = m_vfNumbers[3 * i + 2];
            m_rMesh.vert[m_nVertices + i].P() =
                placedAsItIs ? vcg::Point3f(float(x), float(y), float(z))
                             : vcg::Point3f(float(m[0] * x + m[4] * y + m[8] * z + m[12]),
                                            float(m[1] * x + m[5] * y + m[9] * z + m[13]),
                                            float(m[2] * x + m[6] * y + m[10] * z + m[14]));
        }
        m_nVertices += m_nCount;
        if (!t.vertexColours)
            return NStatusOk;
        const vcg::Color4f factor = gltfBaseColour(m_rModel, p.material);
        const int colour = attribute(p, "COLOR_0");
        if (colour >= 0) {
            status = readGltfFloats(m_rModel, colour, 3, 4, m_nLimit, m_vfNumbers, n);
            if (status != NStatusOk)
                return status;
            if (m_vfNumbers.size() / size_t(n) != m_nCount)
                return NStatusDamaged;
        }
        for (size_t i = 0; i < m_nCount; ++i) {
            vcg::Color4f c = factor;
            if (colour >= 0)
                for (int k = 0; k < n; ++k)
                    c[k] *= m_vfNumbers[i * size_t(n) + size_t(k)];
            m_rMesh.vert[m_nFirst + i].C() = gltfShownColour(c);
        }
        return NStatusOk;
    }

    int placeFaces(const tinygltf::Primitive& p, bool mirrored, const Totals& t) {
        if (p.indices >= 0) {
            const int status = readGltfIndices(m_rModel, p.indices, m_nLimit, m_vnCorners);
            if (status != NStatusOk)
                return status;
        } else {
            m_vnCorners.resize(m_nCount);
            for (size_t i = 0; i < m_nCount; ++i)
                m_vnCorners[i] = uint32_t(i);
        }
        for (const uint32_t corner : m_vnCorners)
            if (corner >= m_nCount)
                return NStatusDamaged;
        const uint64_t triangles = triangleCount(p.mode, m_vnCorners.size());
        vcg::Color4b colour = vcg::Color4b::White;
        if (t.materialColours && !t.vertexColours)
            colour = gltfShownColour(gltfBaseColour(m_rModel, p.material));
        for (uint64_t i = 0; i < triangles; ++i) {
            uint32_t c[3];
            triangleCorners(p.mode, m_vnCorners.data(), i, c);
            if (mirrored)
                std::swap(c[1], c[2]);
            NFace& f = m_rMesh.face[m_nFaces];
            for (int k = 0; k < 3; ++k)
                f.V(k) = &m_rMesh.vert[m_nFirst + c[k]];
            if (!m_rMesh.cornerColours.empty())
                for (size_t k = 0; k < 3; ++k)
                    m_rMesh.cornerColours[3 * m_nFaces + k] = colour;
            ++m_nFaces;
        }
        return NStatusOk;
    }

    const tinygltf::Model& m_rModel;
    Nemra& m_rMesh;
    uint64_t m_nLimit;
    size_t m_nVertices = 0, m_nFaces = 0;
    size_t m_nFirst = 0, m_nCount = 0; // the current primitive's vertices
    std::vector<float> m_vfNumbers;
    std::vector<uint32_t> m_vnCorners;
};

// The folder a file known by name keeps its buffers in.
std::string folderOf(const char* name) {
    const std::string path(name);
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash == 0 ? 1 : slash);
}

// Whether a .glb's chunks lie within the length its header gives and the
// bytes there are: the parser checks its BIN chunk's data against that
// length without the chunk's own 8 bytes of header, and would read past the
// end of a chunk that says it is up to 8 bytes longer than what is left.
bool glbChunksInside(const unsigned char* bytes, uint64_t size) {
    if (size < 20)
        return true; // the parser refuses it itself
    const auto u32 = [bytes](uint64_t at) {
        uint32_t v = 0;
        std::memcpy(&v, bytes + at, 4);
        return uint64_t(v);
    };
    const uint64_t length = std::min(u32(8), size);
    const uint64_t binAt = 20 + u32(12);
    if (binAt >= length)
        return true;
    return binAt + 8 <= length && binAt + 8 + u32(binAt) <= length;
}

int parse(const char* path, const char* name, uint64_t size, tinygltf::Model& model,
          std::string& why) {
    NBulkVector<unsigned char> bytes;
    bytes.resize(size_t(size));
    FILE* file = std::fopen(path, "rbe");
    if (!file)
        return NStatusCantOpen;
    const bool read = std::fread(bytes.data(), 1, bytes.size(), file) == bytes.size();
    std::fclose(file);
    if (!read)
        return NStatusCantOpen;
    NGltfFolder folder{folderOf(name), false};
    tinygltf::TinyGLTF loader;
    loader.SetFsCallbacks(gltfFileCallbacks(folder));
    // Images are never decoded: nothing of a texture is drawn.
    loader.SetImageLoader([](tinygltf::Image*, const int, std::string*, std::string*, int, int,
                             const unsigned char*, int, void*) { return true; },
                          nullptr);
    std::string err, warn;
    const bool binary = size >= 4 && std::memcmp(bytes.data(), "glTF", 4) == 0;
    // A binary glTF 1.0 (its container's version 1) is not read.
    if (binary && size >= 8 && bytes[4] == 1 && bytes[5] == 0 && bytes[6] == 0 && bytes[7] == 0)
        return NStatusNotSupported;
    // A file with Draco's primitives is given to the parser without their
    // indices, which name accessors of no view until they are decoded.
    std::vector<unsigned char> withoutDraco;
    if (gltfWithoutDracoIndices(bytes.data(), size_t(size), binary, withoutDraco)) {
        NBulkVector<unsigned char>().swap(bytes);
        bytes.resize(withoutDraco.size());
        std::memcpy(bytes.data(), withoutDraco.data(), withoutDraco.size());
        std::vector<unsigned char>().swap(withoutDraco);
        size = bytes.size();
        if (size > kMaxGltfBytes)
            return NStatusTooLarge;
    }
    if (binary && !glbChunksInside(bytes.data(), size)) {
        why = "the GLB's BIN chunk runs past the end the file gives";
        return NStatusDamaged;
    }
    bool loaded = false;
    try {
        loaded = binary
                     ? loader.LoadBinaryFromMemory(&model, &err, &warn, bytes.data(),
                                                   static_cast<unsigned int>(size), folder.folder)
                     : loader.LoadASCIIFromString(&model, &err, &warn,
                                                  reinterpret_cast<const char*>(bytes.data()),
                                                  static_cast<unsigned int>(size), folder.folder);
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception& e) {
        // The JSON library's own refusals (a number out of range).
        why = e.what();
        return NStatusDamaged;
    }
    if (!loaded) {
        // The parser's first complaint, without its line end.
        why = err.substr(0, err.find('\n'));
        return folder.missing ? NStatusMissingPart : NStatusDamaged;
    }
    // glTF 1.0 parses as JSON, but its objects are keyed by name where 2.0
    // has arrays, so nothing of it would be read.
    if (model.asset.version.compare(0, 2, "2.") != 0 ||
        (!model.asset.minVersion.empty() && model.asset.minVersion.compare(0, 4, "2.0") != 0)) {
        why = "glTF version " + model.asset.version + " is not read, only 2.0";
        return NStatusNotSupported;
    }
    // The parser passes over a primitive (or a mesh's primitives) it cannot
    // read and says so only in its errors: the file is then not what it
    // shows. A mesh needs one primitive at least.
    if (!err.empty()) {
        why = err.substr(0, err.find('\n'));
        return NStatusDamaged;
    }
    for (const tinygltf::Mesh& m : model.meshes)
        if (m.primitives.empty()) {
            why = "the mesh \"" + m.name + "\" has no primitives";
            return NStatusDamaged;
        }
    for (const std::string& extension : model.extensionsRequired)
        if (!harmlessRequirement(extension)) {
            why = "it requires the extension " + extension + ", which is not read";
            return NStatusNotSupported;
        }
    return NStatusOk;
}

int importGltf(Nemra& mesh, const char* path, const char* name, uint64_t size, std::string& why) {
    tinygltf::Model model;
    int status = parse(path, name, size, model, why);
    if (status == NStatusOk)
        status = decodeGltfDraco(model);
    std::vector<NGltfPlacement> placements;
    if (status == NStatusOk)
        status = gltfScenePlacements(model, placements);
    // An accessor without a buffer view holds as many zeros as it says:
    // never more than the file has bytes.
    Placing placing(model, mesh, size);
    Totals totals;
    if (status == NStatusOk)
        status = placing.count(placements, totals);
    if (status != NStatusOk)
        return status;
    if (totals.vertices > std::numeric_limits<int>::max() ||
        totals.triangles > std::numeric_limits<int>::max())
        return NStatusTooLarge;
    vcg::tri::Allocator<Nemra>::AddVertices(mesh, size_t(totals.vertices));
    vcg::tri::Allocator<Nemra>::AddFaces(mesh, size_t(totals.triangles));
    if (totals.materialColours && !totals.vertexColours)
        mesh.cornerColours.assign(3 * size_t(totals.triangles), vcg::Color4b(vcg::Color4b::White));
    for (const NGltfPlacement& placement : placements)
        if ((status = placing.place(placement, totals)) != NStatusOk)
            return status;
    mesh.fileColours = totals.vertexColours;
    mesh.undrawn = totals.undrawn;
    return NStatusOk;
}

} // namespace

int readGltf(Nemra& mesh, const char* path, const char* name, std::string* detail) {
    return readGuarded(
        mesh, path,
        [](const char*, uint64_t size) {
            return size > kMaxGltfBytes ? int(NStatusTooLarge) : int(NStatusOk);
        },
        [&](uint64_t size) {
            std::string why;
            const int status = importGltf(mesh, path, name ? name : path, size, why);
            if (status != NStatusOk && detail)
                *detail = printableName(why);
            return status;
        },
        NImportTail::Accepted, detail);
}
