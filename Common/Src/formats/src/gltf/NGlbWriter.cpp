/*
 * Builds a whole .glb in memory and hands it to replaceFile to be written. glbOf packs the live
 * vertices and faces into arrays, appends each array to one binary chunk and has Json describe it
 * by a buffer view and an accessor; the header, the JSON text and the binary chunk are joined at
 * the end. writeGlb checks the size before and after, because GLB lengths are 32-bit fields, and
 * turns a failed allocation into a status.
 */
#include "gltf/NGlbWriter.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "base/NReplaceFile.h"
#include "base/NStatus.h"
#include "NFileSignature.h"
#include "gltf/NGltfColour.h"

namespace {

// These are glTF's component type codes, the same numbers OpenGL uses.
constexpr int kFloat = 5126, kUnsignedInt = 5125;

// Appends the numbers to the binary chunk, on a 4-byte boundary; returns
// where they start.
template <class T> size_t append(std::string& bin, const std::vector<T>& values) {
    // The arrays passed in hold 4-byte floats or indices, so the size stays a multiple of 4 and
    // each start is aligned without padding.
    const size_t at = bin.size();
    bin.append(reinterpret_cast<const char*>(values.data()), values.size() * sizeof(T));
    return at;
}

std::string number(double v) {
    char text[32];
    // Nine significant digits are enough for a float to come back exactly, so the written min and
    // max agree with the stored positions.
    std::snprintf(text, sizeof text, "%.9g", v);
    return text;
}

// Both lists grow together, so accessor i belongs to view i, and each counter is also the index
// the next entry will get.
struct Json {
    std::string views, accessors;
    int nViews = 0, nAccessors = 0;

    // A buffer view over [offset, offset + length) and an accessor over it.
    int accessor(size_t offset, size_t length, int componentType, const char* type, size_t count,
                 const std::string& more = "") {
        views += std::string(nViews ? "," : "") +
                 "{\"buffer\":0,\"byteOffset\":" + std::to_string(offset) +
                 ",\"byteLength\":" + std::to_string(length) + "}";
        accessors +=
            std::string(nAccessors ? "," : "") + "{\"bufferView\":" + std::to_string(nViews) +
            ",\"componentType\":" + std::to_string(componentType) +
            ",\"count\":" + std::to_string(count) + ",\"type\":\"" + type + "\"" + more + "}";
        ++nViews;
        return nAccessors++;
    }
};

int writeBytes(const char* path, const std::string& bytes) {
    const int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return statusFromErrno(errno);
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // A write of 0 bytes sets no errno and is reported as a full disk. The code is saved
            // first because close may change errno.
            const int err = n < 0 ? errno : ENOSPC;
            close(fd);
            return statusFromErrno(err);
        }
        done += size_t(n);
    }
    // Some file systems report a failed write only at close, so its result counts too.
    return close(fd) == 0 ? int(NStatusOk) : int(statusFromErrno(errno));
}

void appendU32(std::string& out, uint32_t v) {
    out.append(reinterpret_cast<const char*>(&v), 4);
}

// The .glb's bytes.
std::string glbOf(const Nemra& mesh) {
    // Live vertices, numbered in order.
    std::vector<uint32_t> number_(mesh.vert.size(), 0);
    std::vector<float> positions, normals, colours;
    vcg::Box3f box;
    uint32_t n = 0;
    for (size_t i = 0; i < mesh.vert.size(); ++i) {
        const NVertex& v = mesh.vert[i];
        if (v.IsD())
            continue;
        // If the middle one of three vertices is deleted, number_ holds 0, 0, 1; the deleted one's
        // 0 is a filler that no live face should refer to.
        number_[i] = n++;
        const vcg::Point3f& p = v.cP();
        positions.insert(positions.end(), {p[0], p[1], p[2]});
        box.Add(p);
        vcg::Point3f normal = v.cN();
        const float length = normal.Norm();
        // glTF's normals are of unit length: a vertex without one gets +z.
        normal = std::isfinite(length) && length > 0 ? normal / length : vcg::Point3f(0, 0, 1);
        normals.insert(normals.end(), {normal[0], normal[1], normal[2]});
        if (mesh.fileColours) {
            const vcg::Color4f c = gltfLinearColour(v.cC());
            colours.insert(colours.end(), {c[0], c[1], c[2], c[3]});
        }
    }
    // Faces, grouped by their first corner's colour when the file coloured
    // faces (in order of first use); else one group.
    const bool faceColours = mesh.cornerColours.size() == 3 * mesh.face.size() && !mesh.fileColours;
    std::map<uint32_t, size_t> groupOf;
    std::vector<vcg::Color4b> groupColour;
    std::vector<std::vector<uint32_t>> groups;
    for (size_t i = 0; i < mesh.face.size(); ++i) {
        const NFace& f = mesh.face[i];
        if (f.IsD())
            continue;
        size_t g = 0;
        if (faceColours) {
            // cornerColours is indexed by the face's place among all faces, deleted ones included,
            // so i must not be a count of live faces. The first corner speaks for the whole face.
            const vcg::Color4b c = mesh.cornerColours[3 * i];
            uint32_t key;
            // All four bytes form the key, so two colours that differ only in alpha get separate
            // groups.
            std::memcpy(&key, &c[0], 4);
            // emplace leaves an existing entry alone: faces coloured red, blue, red go to groups
            // 0, 1, 0.
            const auto found = groupOf.emplace(key, groups.size());
            if (found.second) {
                groups.emplace_back();
                groupColour.push_back(c);
            }
            g = found.first->second;
        } else if (groups.empty()) {
            groups.emplace_back();
        }
        // Subtracting the start of the array gives the vertex's old index, which number_ turns
        // into its place among the live ones.
        for (int k = 0; k < 3; ++k)
            groups[g].push_back(number_[size_t(f.cV(k) - mesh.vert.data())]);
    }

    std::string bin;
    Json json;
    const size_t count = positions.size() / 3;
    // glTF requires min and max on the POSITION accessor, which is why this one alone passes extra
    // text.
    const int position =
        json.accessor(append(bin, positions), positions.size() * 4, kFloat, "VEC3", count,
                      ",\"min\":[" + number(box.min[0]) + "," + number(box.min[1]) + "," +
                          number(box.min[2]) + "],\"max\":[" + number(box.max[0]) + "," +
                          number(box.max[1]) + "," + number(box.max[2]) + "]");
    const int normal =
        json.accessor(append(bin, normals), normals.size() * 4, kFloat, "VEC3", count);
    // Every primitive refers to these same accessors, so the vertices are stored once however many
    // colours there are.
    std::string attributes =
        "{\"POSITION\":" + std::to_string(position) + ",\"NORMAL\":" + std::to_string(normal);
    if (!colours.empty())
        attributes +=
            ",\"COLOR_0\":" + std::to_string(json.accessor(append(bin, colours), colours.size() * 4,
                                                           kFloat, "VEC4", count));
    attributes += "}";
    std::string primitives, materials;
    // Mode 0 draws points; mode 4 in the loop below draws triangles.
    if (groups.empty()) {
        primitives = "{\"attributes\":" + attributes + ",\"mode\":0}";
    }
    for (size_t g = 0; g < groups.size(); ++g) {
        const int indices = json.accessor(append(bin, groups[g]), groups[g].size() * 4,
                                          kUnsignedInt, "SCALAR", groups[g].size());
        primitives += std::string(g ? "," : "") + "{\"attributes\":" + attributes +
                      ",\"indices\":" + std::to_string(indices) + ",\"mode\":4";
        if (faceColours) {
            const vcg::Color4f c = gltfLinearColour(groupColour[g]);
            // Primitive g and material g are added in the same pass, so the group number serves as
            // the material index.
            primitives += ",\"material\":" + std::to_string(g);
            materials += std::string(g ? "," : "") +
                         "{\"pbrMetallicRoughness\":{\"baseColorFactor\":[" + number(c[0]) + "," +
                         number(c[1]) + "," + number(c[2]) + "," + number(c[3]) + "]}}";
        }
        primitives += "}";
    }
    std::string text = "{\"asset\":{\"version\":\"2.0\",\"generator\":\"" + writerSignature() +
                       "\"},\"scene\":0,"
                       "\"scenes\":[{\"nodes\":[0]}],\"nodes\":[{\"mesh\":0}],"
                       "\"meshes\":[{\"primitives\":[" +
                       primitives + "]}]";
    if (!materials.empty())
        text += ",\"materials\":[" + materials + "]";
    text += ",\"buffers\":[{\"byteLength\":" + std::to_string(bin.size()) + "}],\"bufferViews\":[" +
            json.views + "],\"accessors\":[" + json.accessors + "]}";
    // Chunks must end on a 4-byte boundary. JSON is padded with spaces, which a parser skips, so
    // 101 characters gain three; the binary chunk is padded with zeros.
    while (text.size() % 4 != 0)
        text += ' ';
    while (bin.size() % 4 != 0)
        bin += '\0';
    std::string out;
    // 28 is the 12-byte file header plus two chunk headers of 8 bytes.
    out.reserve(28 + text.size() + bin.size());
    out += "glTF";
    appendU32(out, 2);
    // The total counts the file header and both chunk headers, while a chunk's own length counts
    // its padding but not its 8-byte header.
    appendU32(out, uint32_t(12 + 8 + text.size() + 8 + bin.size()));
    appendU32(out, uint32_t(text.size()));
    appendU32(out, 0x4E4F534A); // JSON
    out += text;
    appendU32(out, uint32_t(bin.size()));
    appendU32(out, 0x004E4942); // BIN
    out += bin;
    return out;
}

} // namespace

int writeGlb(Nemra& mesh, const char* path, NStlForm) {
    // A GLB counts its bytes in 32 bits.
    const uint64_t estimate = uint64_t(mesh.vn) * 40 + uint64_t(mesh.fn) * 12 + (1u << 20);
    // A vertex takes up to 12 bytes of position, 12 of normal and 16 of colour, a face three
    // 4-byte indices, and 1 MiB is set aside for the JSON. Refusing here saves building a file
    // that cannot be valid.
    if (estimate > UINT32_MAX)
        return NStatusTooLarge;
    std::string bytes;
    try {
        bytes = glbOf(mesh);
    } catch (const std::bad_alloc&) {
        return NStatusOutOfMemory;
    }
    // The JSON grows with the number of colours and may outgrow its 1 MiB, so the real size is
    // tested too, before any length cut to 32 bits can reach the disk.
    if (bytes.size() > UINT32_MAX)
        return NStatusTooLarge;
    return replaceFile(path, [&](const char* tempPath) { return writeBytes(tempPath, bytes); });
}
