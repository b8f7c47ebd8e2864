/*
 * Handles Draco-compressed primitives in two steps, one on each side of the parser.
 * gltfWithoutDracoIndices works on the raw file bytes before parsing and rewrites the JSON without
 * those primitives' indices. decodeGltfDraco then works on the parsed model: it decodes each
 * compressed primitive, appends the results as new buffers, views and accessors, and points the
 * primitive at them. After that nothing in the primitive refers to the extension. The second step
 * needs the extension objects, which the first leaves in the JSON.
 */
#include "gltf/NGltfDraco.h"

#include <draco/compression/decode.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/NStatus.h"

namespace {

const char* const kDraco = "KHR_draco_mesh_compression";

// Appends the bytes as a buffer with one view over them; returns the view.
int addView(tinygltf::Model& model, std::vector<unsigned char> bytes) {
    tinygltf::Buffer buffer;
    buffer.data = std::move(bytes);
    tinygltf::BufferView view;
    // The index is taken before the push, when the buffer count is the position the new buffer
    // will have.
    view.buffer = int(model.buffers.size());
    view.byteOffset = 0;
    view.byteLength = buffer.data.size();
    model.buffers.push_back(std::move(buffer));
    model.bufferViews.push_back(view);
    return int(model.bufferViews.size() - 1);
}

int addAccessor(tinygltf::Model& model, int view, int componentType, int type, size_t count) {
    tinygltf::Accessor accessor;
    accessor.bufferView = view;
    accessor.byteOffset = 0;
    accessor.componentType = componentType;
    accessor.type = type;
    accessor.count = count;
    model.accessors.push_back(accessor);
    return int(model.accessors.size() - 1);
}

// The attribute's values for every point as floats, components as it has
// them (POSITION three, COLOR_0 three or four); -1 when it cannot be.
int decodedFloats(tinygltf::Model& model, const draco::Mesh& mesh, const tinygltf::Value& ids,
                  const std::string& name, int minComponents, int maxComponents) {
    if (!ids.Has(name) || !ids.Get(name).IsInt() || ids.Get(name).GetNumberAsInt() < 0)
        return -1;
    const draco::PointAttribute* attribute =
        mesh.GetAttributeByUniqueId(uint32_t(ids.Get(name).GetNumberAsInt()));
    if (!attribute)
        return -1;
    const int components = attribute->num_components();
    // The upper bound also protects value below: callers pass at most 4, the floats it holds.
    if (components < minComponents || components > maxComponents)
        return -1;
    const size_t points = mesh.num_points();
    // One entry per point, not per stored value: several points may share a value through
    // mapped_index, and the face corners count points.
    std::vector<unsigned char> bytes(points * size_t(components) * sizeof(float));
    float value[4];
    for (draco::PointIndex i(0); i < mesh.num_points(); ++i) {
        // The mapped index comes from the decoded data, so it is checked against the attribute's
        // size before a value is fetched with it.
        const draco::AttributeValueIndex at = attribute->mapped_index(i);
        if (at.value() >= attribute->size() ||
            !attribute->ConvertValue<float>(at, int8_t(components), value))
            return -1;
        std::memcpy(bytes.data() + size_t(i.value()) * size_t(components) * sizeof(float), value,
                    size_t(components) * sizeof(float));
    }
    return addAccessor(model, addView(model, std::move(bytes)), TINYGLTF_COMPONENT_TYPE_FLOAT,
                       components == 3 ? TINYGLTF_TYPE_VEC3 : TINYGLTF_TYPE_VEC4, points);
}

// Decodes one primitive. The primitive itself is changed only after positions, colours and faces
// have all been built, so a failure leaves its attributes, indices and extension as they were.
int decodePrimitive(tinygltf::Model& model, tinygltf::Primitive& p) {
    const tinygltf::Value& extension = p.extensions.at(kDraco);
    if (!extension.IsObject() || !extension.Has("bufferView") ||
        !extension.Get("bufferView").IsInt() || !extension.Has("attributes") ||
        !extension.Get("attributes").IsObject())
        return NStatusDamaged;
    const int viewIndex = extension.Get("bufferView").GetNumberAsInt();
    if (viewIndex < 0 || size_t(viewIndex) >= model.bufferViews.size())
        return NStatusDamaged;
    const tinygltf::BufferView view = model.bufferViews[size_t(viewIndex)];
    if (view.buffer < 0 || size_t(view.buffer) >= model.buffers.size())
        return NStatusDamaged;
    // This reference is good only until addView appends to model.buffers, which may move them; the
    // decoder is therefore done with the bytes before decodedFloats is called.
    const std::vector<unsigned char>& data = model.buffers[size_t(view.buffer)].data;
    // Comparing the length with what remains avoids a sum that could wrap: with 100 bytes, offset
    // 90 and length 20, 20 is more than the 10 left, so the view is damaged.
    if (view.byteOffset > data.size() || view.byteLength > data.size() - view.byteOffset)
        return NStatusDamaged;

    draco::DecoderBuffer input;
    input.Init(reinterpret_cast<const char*>(data.data() + view.byteOffset), view.byteLength);
    draco::Decoder decoder;
    auto decoded = decoder.DecodeMeshFromBuffer(&input);
    if (!decoded.ok() || !decoded.value())
        return NStatusDamaged;
    const draco::Mesh& mesh = *decoded.value();
    if (mesh.num_points() > uint64_t(std::numeric_limits<uint32_t>::max()))
        return NStatusDamaged;

    const tinygltf::Value ids = extension.Get("attributes");
    const int positions = decodedFloats(model, mesh, ids, "POSITION", 3, 3);
    if (positions < 0)
        return NStatusDamaged;
    // Colours are decoded only where both the primitive and the extension name COLOR_0; once both
    // do, a failure to decode them fails the primitive.
    const bool coloured = p.attributes.count("COLOR_0") != 0 && ids.Has("COLOR_0");
    const int colours = coloured ? decodedFloats(model, mesh, ids, "COLOR_0", 3, 4) : -1;
    if (coloured && colours < 0)
        return NStatusDamaged;

    // Three 32-bit corners to a face, tightly packed: corner 1 of face 2 goes to byte (2 * 3 + 1)
    // * 4 = 28.
    std::vector<unsigned char> corners(size_t(mesh.num_faces()) * 3 * sizeof(uint32_t));
    for (draco::FaceIndex f(0); f < mesh.num_faces(); ++f)
        for (int k = 0; k < 3; ++k) {
            // A corner is a point index, and decodedFloats wrote its values in point order, so
            // corners index the new accessors directly.
            const uint32_t corner = mesh.face(f)[k].value();
            std::memcpy(corners.data() + (size_t(f.value()) * 3 + size_t(k)) * sizeof(uint32_t),
                        &corner, sizeof corner);
        }
    const size_t cornerCount = size_t(mesh.num_faces()) * 3;
    const int indices =
        addAccessor(model, addView(model, std::move(corners)), TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT,
                    TINYGLTF_TYPE_SCALAR, cornerCount);
    // Only what the reader reads is kept; the rest named data the
    // compressed view held.
    p.attributes.clear();
    p.attributes["POSITION"] = positions;
    if (coloured)
        p.attributes["COLOR_0"] = colours;
    p.indices = indices;
    // The corners were written out as separate triangles, so the mode must say so even if the
    // primitive named another, such as a strip.
    p.mode = TINYGLTF_MODE_TRIANGLES;
    // This ends the life of the object that extension refers to, so it comes after the last use of
    // it.
    p.extensions.erase(kDraco);
    return NStatusOk;
}

// Copied rather than cast, since the bytes may lie at any alignment.
uint32_t u32(const unsigned char* at) {
    uint32_t v = 0;
    std::memcpy(&v, at, 4);
    return v;
}

void putU32(std::vector<unsigned char>& out, uint32_t v) {
    const auto* at = reinterpret_cast<const unsigned char*>(&v);
    out.insert(out.end(), at, at + 4);
}

} // namespace

bool gltfWithoutDracoIndices(const unsigned char* bytes, size_t size, bool binary,
                             std::vector<unsigned char>& out) {
    // The JSON: the whole file, or a .glb's first chunk.
    const unsigned char* json = bytes;
    size_t jsonSize = size;
    if (binary) {
        // The chunk's length is at byte 12, its type at 16 and its data at 20. Testing the size
        // first keeps both reads inside the file and size - 20 from wrapping.
        if (size < 20 || u32(bytes + 16) != 0x4E4F534A || u32(bytes + 12) > size - 20)
            return false;
        json = bytes + 20;
        jsonSize = u32(bytes + 12);
    }
    const char* text = reinterpret_cast<const char*>(json);
    // A plain text search spares files that never mention the extension a full JSON parse.
    if (std::string_view(text, jsonSize).find(kDraco) == std::string_view::npos)
        return false;
    // The last argument turns exceptions off: bad JSON comes back as a discarded value, tested
    // next.
    nlohmann::json document = nlohmann::json::parse(text, text + jsonSize, nullptr, false);
    if (document.is_discarded() || !document.is_object() || !document.contains("meshes") ||
        !document["meshes"].is_array())
        return false;
    bool changed = false;
    for (nlohmann::json& mesh : document["meshes"]) {
        if (!mesh.is_object() || !mesh.contains("primitives") || !mesh["primitives"].is_array())
            continue;
        for (nlohmann::json& p : mesh["primitives"])
            if (p.is_object() && p.contains("extensions") && p["extensions"].is_object() &&
                p["extensions"].contains(kDraco) && p.contains("indices")) {
                p.erase("indices");
                changed = true;
            }
    }
    if (!changed)
        return false;
    std::string rewritten = document.dump();
    out.clear();
    if (!binary) {
        out.assign(rewritten.begin(), rewritten.end());
        return true;
    }
    // A .glb chunk's length must be a multiple of 4; JSON ignores trailing spaces. 381 bytes
    // become 384.
    while (rewritten.size() % 4 != 0)
        rewritten += ' ';
    // Whatever follows the JSON chunk, such as the binary chunk with its own header, is carried
    // over byte for byte.
    const size_t rest = size - 20 - jsonSize;
    if (rewritten.size() + rest + 20 > std::numeric_limits<uint32_t>::max())
        return false;
    // The first 8 bytes are kept, but both lengths are new. A 1020-byte file with 400 bytes of
    // JSON has 600 after it; if the JSON shrinks to 380, the total becomes 20 + 380 + 600 = 1000.
    out.insert(out.end(), bytes, bytes + 8);
    putU32(out, uint32_t(20 + rewritten.size() + rest));
    putU32(out, uint32_t(rewritten.size()));
    putU32(out, 0x4E4F534A);
    out.insert(out.end(), rewritten.begin(), rewritten.end());
    out.insert(out.end(), json + jsonSize, bytes + size);
    return true;
}

// Decoding appends to the model's buffers, views and accessors but never to its meshes, so these
// loops' references stay valid. The first failure ends the work, with earlier primitives already
// replaced.
int decodeGltfDraco(tinygltf::Model& model) {
    for (tinygltf::Mesh& mesh : model.meshes)
        for (tinygltf::Primitive& p : mesh.primitives)
            if (p.extensions.count(kDraco) != 0)
                if (const int status = decodePrimitive(model, p); status != NStatusOk)
                    return status;
    return NStatusOk;
}
