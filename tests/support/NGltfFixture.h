// glTF files written by hand for the tests and the fuzz seeds: a binary
// buffer of accessors and the JSON around it, as a .gltf with the buffer in
// a data URI or beside it, or as a .glb.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace nemra_gltf {

inline std::string base64(const std::string& bytes) {
    static const char* digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        const uint32_t v = uint32_t(uint8_t(bytes[i])) << 16 |
                           uint32_t(uint8_t(bytes[i + 1])) << 8 | uint8_t(bytes[i + 2]);
        for (int k = 18; k >= 0; k -= 6)
            out += digits[(v >> k) & 63];
    }
    if (i < bytes.size()) {
        uint32_t v = uint32_t(uint8_t(bytes[i])) << 16;
        if (i + 1 < bytes.size())
            v |= uint32_t(uint8_t(bytes[i + 1])) << 8;
        out += digits[(v >> 18) & 63];
        out += digits[(v >> 12) & 63];
        out += i + 1 < bytes.size() ? digits[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

// Component types and modes as glTF numbers them.
enum : int { Byte = 5120, UByte = 5121, Short = 5122, UShort = 5123, UInt = 5125, Float = 5126 };
enum : int { Points = 0, Lines = 1, Triangles = 4, Strip = 5, Fan = 6 };

class Builder {
public:
    // Adds the values as a buffer view and an accessor over it; returns the
    // accessor's index. type: "SCALAR", "VEC3", ...; extra: more members of
    // the accessor ("\"normalized\":true").
    template <class T>
    int accessor(const std::vector<T>& values, int componentType, const char* type, size_t count,
                 const std::string& extra = "") {
        while (m_sBin.size() % 4 != 0)
            m_sBin += '\0';
        const size_t offset = m_sBin.size();
        m_sBin.append(reinterpret_cast<const char*>(values.data()), values.size() * sizeof(T));
        m_vViews.push_back("{\"buffer\":0,\"byteOffset\":" + std::to_string(offset) +
                           ",\"byteLength\":" + std::to_string(values.size() * sizeof(T)) + "}");
        m_vAccessors.push_back("{\"bufferView\":" + std::to_string(m_vViews.size() - 1) +
                               ",\"componentType\":" + std::to_string(componentType) +
                               ",\"count\":" + std::to_string(count) + ",\"type\":\"" + type +
                               "\"" + (extra.empty() ? "" : "," + extra) + "}");
        return int(m_vAccessors.size() - 1);
    }
    int positions(const std::vector<float>& xyz) {
        return accessor(xyz, Float, "VEC3", xyz.size() / 3);
    }
    // A raw accessor's JSON, for accessors the tests spoil.
    int rawAccessor(const std::string& json) {
        m_vAccessors.push_back(json);
        return int(m_vAccessors.size() - 1);
    }
    void mesh(const std::string& primitivesJson) { m_vMeshes.push_back(primitivesJson); }

    // The JSON with the buffer's uri ("" for a .glb's own buffer), the
    // nodes, scenes and anything else ("\"materials\":[...]").
    std::string json(const std::string& uri, const std::string& nodes = "[{\"mesh\":0}]",
                     const std::string& scenes = "[{\"nodes\":[0]}]", const std::string& more = "",
                     size_t byteLength = SIZE_MAX) const {
        std::string j = "{\"asset\":{\"version\":\"2.0\"},\"buffers\":[{\"byteLength\":" +
                        std::to_string(byteLength == SIZE_MAX ? m_sBin.size() : byteLength) +
                        (uri.empty() ? "" : ",\"uri\":\"" + uri + "\"") + "}],";
        j += "\"bufferViews\":" + list(m_vViews) + ",\"accessors\":" + list(m_vAccessors) +
             ",\"meshes\":[";
        for (size_t i = 0; i < m_vMeshes.size(); ++i)
            j += std::string(i ? "," : "") + "{\"primitives\":[" + m_vMeshes[i] + "]}";
        j += "]";
        if (!nodes.empty())
            j += ",\"nodes\":" + nodes;
        if (!scenes.empty())
            j += ",\"scenes\":" + scenes;
        if (!more.empty())
            j += "," + more;
        return j + "}";
    }
    std::string dataUri() const { return "data:application/octet-stream;base64," + base64(m_sBin); }
    const std::string& bin() const { return m_sBin; }

    // A .glb of the JSON and the buffer.
    static std::string glb(std::string json, std::string bin) {
        while (json.size() % 4 != 0)
            json += ' ';
        while (bin.size() % 4 != 0)
            bin += '\0';
        std::string out = "glTF";
        auto u32 = [&out](uint32_t v) { out.append(reinterpret_cast<const char*>(&v), 4); };
        u32(2);
        u32(uint32_t(12 + 8 + json.size() + (bin.empty() ? 0 : 8 + bin.size())));
        u32(uint32_t(json.size()));
        u32(0x4E4F534A);
        out += json;
        if (!bin.empty()) {
            u32(uint32_t(bin.size()));
            u32(0x004E4942);
            out += bin;
        }
        return out;
    }

private:
    static std::string list(const std::vector<std::string>& items) {
        std::string l = "[";
        for (size_t i = 0; i < items.size(); ++i)
            l += (i ? "," : "") + items[i];
        return l + "]";
    }
    std::string m_sBin;
    std::vector<std::string> m_vViews, m_vAccessors, m_vMeshes;
};

// The unit square in z = 0 as two triangles over four vertices, facing +z.
inline std::vector<float> squareCorners() {
    return {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
}

} // namespace nemra_gltf
