// The PLY reader: the file's bytes are read once, and one walk over them
// both checks them and makes the mesh, so nothing that was not checked is
// ever read, and no buffer of a fixed size stands in the way of a long
// list. Every scalar type in every form, as coordinates, colours, list
// counts and corner indices.
#include "NMeshReaders.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "base/NParallel.h"
#include "base/NStatus.h"
#include "NFileBytes.h"
#include "NImportedMesh.h"
#include "NMeshRoom.h"
#include "NPlyBody.h"
#include "NPlyHeader.h"

namespace {

// A colour component of the file: integers in 0..255, floating point in
// 0..1; values beyond are taken to the nearest end, and not a number is 0.
unsigned char colourByte(NPlyType t, double v) {
    if (!(v > 0))
        return 0;
    if (plyIsInteger(t))
        return v >= 255 ? 255 : static_cast<unsigned char>(v);
    return v >= 1 ? 255 : static_cast<unsigned char>(std::lround(v * 255));
}

// The places of an element's red, green, blue and alpha (or their
// "diffuse_" names), or -1; coloured when it has the first three.
struct ColourPlaces {
    int place[4] = {-1, -1, -1, -1};
    explicit ColourPlaces(const NPlyElement& e) {
        static const char* const kNames[2][4] = {
            {"red", "green", "blue", "alpha"},
            {"diffuse_red", "diffuse_green", "diffuse_blue", "diffuse_alpha"}};
        for (const auto& names : kNames)
            for (int c = 0; c < 4; ++c)
                if (place[c] < 0) {
                    const int p = e.find(names[c]);
                    place[c] = p >= 0 && !e.properties[size_t(p)].list ? p : -1;
                }
    }
    bool coloured() const { return place[0] >= 0 && place[1] >= 0 && place[2] >= 0; }
};

// The least bytes one record of the element takes: a binary record has
// every scalar and every list count; a text record a character and a
// separator a value. A count beyond what the rest of the body can hold is
// damage, found before anything is allocated for it.
bool bodyCanHold(const NPlyElement& e, const NPlyBody& body) {
    uint64_t least = 0;
    for (const NPlyProperty& p : e.properties)
        least += body.binary() ? plySize(p.list ? p.countType : p.type) : 2;
    return least == 0 || e.count <= (uint64_t(body.left()) + 1) / least;
}

// One record of an element that is not read: every value passed over.
bool skipRecord(const NPlyElement& e, NPlyBody& body) {
    for (const NPlyProperty& p : e.properties) {
        uint64_t n = 1;
        if (p.list && !body.readCount(p.countType, n))
            return false;
        if (!body.skip(p.type, n))
            return false;
    }
    return true;
}

class PlyWalk {
public:
    PlyWalk(Nemra& mesh, NPlyBody& body) : m_rMesh(mesh), m_rBody(body) {}

    int vertices(const NPlyElement& e);
    int faces(const NPlyElement& e);
    // Makes the faces gathered; the vertices are already in the mesh.
    void finish();
    // What was wrong, after vertices or faces refused the file.
    const std::string& why() const { return m_sWhy; }

private:
    // The refusal of record r (from 0) of the element: the file ended, or a
    // value was not one of its type.
    int refuseRecord(const NPlyElement& e, uint64_t r) {
        if (m_rBody.atEnd())
            m_sWhy = "the file ends after " + std::to_string(r) + " of the " +
                     std::to_string(e.count) + " " + e.name + " elements its header promises";
        else if (m_sWhy.empty())
            m_sWhy = e.name + " " + std::to_string(r + 1) + ": a value is not a number of its type";
        return NStatusDamaged;
    }

    // A list property the mesh does not keep: its count, then its items passed over.
    bool skipList(const NPlyProperty& p) {
        uint64_t n = 0;
        return m_rBody.readCount(p.countType, n) && m_rBody.skip(p.type, n);
    }
    bool corners(const NPlyProperty& p, std::vector<uint32_t>& out);
    uint64_t floatPositions(const NPlyElement& e, int x, int y, int z);
    uint64_t byteCountedCorners(const NPlyElement& e);
    void addTriangles(const std::vector<uint32_t>& c, const vcg::Color4b& colour, bool coloured);

    Nemra& m_rMesh;
    NPlyBody& m_rBody;
    bool m_bVerticesRead = false;
    uint64_t m_nVertices = 0;
    std::vector<uint32_t> m_oTriangles; // three corners each
    std::vector<vcg::Color4b> m_oCornerColours;
    std::string m_sWhy;
};

int PlyWalk::vertices(const NPlyElement& e) {
    const int x = e.find("x"), y = e.find("y"), z = e.find("z");
    if (x < 0 || y < 0 || z < 0 || e.properties[size_t(x)].list || e.properties[size_t(y)].list ||
        e.properties[size_t(z)].list) {
        m_sWhy = "the vertex element has no x, y and z values";
        return NStatusDamaged;
    }
    const ColourPlaces colour(e);
    int intensity = e.find("intensity");
    if (intensity >= 0 && e.properties[size_t(intensity)].list)
        intensity = -1;
    const bool coloured = colour.coloured() || intensity >= 0;
    if (!bodyCanHold(e, m_rBody)) {
        m_sWhy = "the file is too short for the " + std::to_string(e.count) +
                 " vertices its header promises";
        return NStatusDamaged;
    }
    makeRoomForVertices(m_rMesh, size_t(e.count));
    vcg::tri::Allocator<Nemra>::AddVertices(m_rMesh, size_t(e.count));
    for (uint64_t r = coloured ? 0 : floatPositions(e, x, y, z); r < e.count; ++r) {
        NVertex& v = m_rMesh.vert[size_t(r)];
        vcg::Color4b c(255, 255, 255, 255);
        for (size_t q = 0; q < e.properties.size(); ++q) {
            const NPlyProperty& p = e.properties[q];
            const int place = int(q);
            if (p.list) {
                if (!skipList(p))
                    return refuseRecord(e, r);
                continue;
            }
            double value = 0;
            if (!m_rBody.read(p.type, value))
                return refuseRecord(e, r);
            if (place == x || place == y || place == z) {
                // Beyond a float's range is no coordinate of this mesh.
                if (std::isfinite(value) && std::fabs(value) > double(FLT_MAX)) {
                    m_sWhy = "vertex " + std::to_string(r + 1) +
                             ": a coordinate beyond the "
                             "range of a float";
                    return NStatusDamaged;
                }
                v.P()[place == x ? 0 : place == y ? 1 : 2] = static_cast<float>(value);
            } else if (place == intensity && !colour.coloured()) {
                const unsigned char shade = colourByte(p.type, value);
                c = vcg::Color4b(shade, shade, shade, 255);
            } else {
                for (int k = 0; k < 4; ++k)
                    if (colour.place[k] == place && colour.coloured())
                        c[k] = colourByte(p.type, value);
            }
        }
        if (coloured)
            v.C() = c;
    }
    m_rMesh.fileColours = coloured && e.count > 0;
    m_nVertices = e.count;
    m_bVerticesRead = true;
    return NStatusOk;
}

// The common binary form read whole records at a time: little-endian
// records of scalars alone, x, y and z floats. The records that the body
// holds whole are read, side by side; the walk goes on from the first it
// does not hold, to say where the file ends. 0 for any other form.
uint64_t PlyWalk::floatPositions(const NPlyElement& e, int x, int y, int z) {
    if (!m_rBody.littleEndian())
        return 0;
    size_t stride = 0, at[3] = {0, 0, 0};
    for (size_t q = 0; q < e.properties.size(); ++q) {
        const NPlyProperty& p = e.properties[q];
        if (p.list)
            return 0;
        for (int k = 0; k < 3; ++k)
            if (int(q) == (k == 0 ? x : k == 1 ? y : z)) {
                if (p.type != NPlyType::Float)
                    return 0;
                at[k] = stride;
            }
        stride += plySize(p.type);
    }
    const size_t records = size_t(std::min<uint64_t>(e.count, m_rBody.left() / stride));
    const char* bytes = m_rBody.rest();
    const size_t parts = partsFor(records, size_t(1) << 16);
    runInParts(parts, [&](size_t part) {
        for (const size_t r : rangeOfPart(records, part, parts))
            for (int k = 0; k < 3; ++k)
                std::memcpy(&m_rMesh.vert[r].P()[k], bytes + r * stride + at[k], sizeof(float));
    });
    m_rBody.pass(records * stride);
    return records;
}

// Faces of the common binary form, read record by record without a value's
// type to look up: little-endian, a corner list alone, counted by a byte,
// of int or unsigned int indices. It stops at the first record that is not
// a polygon of indices among the vertices, which the walk then reads and
// says what is wrong with.
uint64_t PlyWalk::byteCountedCorners(const NPlyElement& e) {
    if (!m_rBody.littleEndian() || e.properties.size() != 1)
        return 0;
    const NPlyProperty& p = e.properties[0];
    const bool signedIndex = p.type == NPlyType::Int;
    if (!p.list || p.countType != NPlyType::UChar || (!signedIndex && p.type != NPlyType::UInt))
        return 0;
    const auto* bytes = reinterpret_cast<const unsigned char*>(m_rBody.rest());
    const size_t left = m_rBody.left();
    size_t used = 0;
    uint64_t r = 0;
    uint32_t c[255];
    for (; r < e.count && used < left; ++r) {
        const size_t n = bytes[used];
        if (n < 3 || 4 * n >= left - used)
            break;
        bool good = true;
        for (size_t k = 0; k < n; ++k) {
            std::memcpy(&c[k], bytes + used + 1 + 4 * k, 4);
            good = good && (!signedIndex || int32_t(c[k]) >= 0) && c[k] < m_nVertices;
        }
        if (!good)
            break;
        for (size_t k = 1; k + 1 < n; ++k)
            m_oTriangles.insert(m_oTriangles.end(), {c[0], c[k], c[k + 1]});
        used += 1 + 4 * n;
    }
    m_rBody.pass(used);
    return r;
}

bool PlyWalk::corners(const NPlyProperty& p, std::vector<uint32_t>& out) {
    uint64_t n = 0;
    if (!m_rBody.readCount(p.countType, n))
        return false;
    // Every corner takes room in the body: a count it cannot hold is
    // damage, before anything is allocated for it.
    const size_t least = m_rBody.binary() ? plySize(p.type) : 2;
    if (n > (uint64_t(m_rBody.left()) + 1) / least)
        return false;
    out.resize(size_t(n));
    for (uint64_t k = 0; k < n; ++k) {
        double index = 0;
        if (!m_rBody.read(p.type, index))
            return false;
        if (!(index >= 0) || index >= double(m_nVertices) || index != std::floor(index)) {
            // Vertices counted from 0, as the file counts them.
            char text[64];
            std::snprintf(text, sizeof text, "%.17g", index);
            m_sWhy = "refers to vertex " + std::string(text) + " of " +
                     std::to_string(m_nVertices) + " (counted from 0)";
            return false;
        }
        out[size_t(k)] = static_cast<uint32_t>(index);
    }
    return true;
}

// A face of n corners is n - 2 triangles fanned from its first corner. A
// face of fewer than three corners becomes one triangle with a repeated
// corner, which the clean-up after the read drops and counts as degenerate
// (a face of none repeats the first vertex; without vertices it is left
// out).
void PlyWalk::addTriangles(const std::vector<uint32_t>& c, const vcg::Color4b& colour,
                           bool coloured) {
    const size_t before = m_oTriangles.size();
    if (c.size() >= 3) {
        for (size_t k = 1; k + 1 < c.size(); ++k)
            m_oTriangles.insert(m_oTriangles.end(), {c[0], c[k], c[k + 1]});
    } else if (!c.empty()) {
        m_oTriangles.insert(m_oTriangles.end(), {c[0], c.back(), c.back()});
    } else if (m_nVertices > 0) {
        m_oTriangles.insert(m_oTriangles.end(), {0, 0, 0});
    }
    if (coloured)
        m_oCornerColours.insert(m_oCornerColours.end(), m_oTriangles.size() - before, colour);
}

int PlyWalk::faces(const NPlyElement& e) {
    int cornerList = -1;
    for (size_t q = 0; q < e.properties.size(); ++q) {
        const NPlyProperty& p = e.properties[q];
        if (p.name != "vertex_indices" && p.name != "vertex_index")
            continue;
        // Two corner lists: which one is meant is unclear.
        if (!p.list || cornerList >= 0) {
            m_sWhy =
                "the face element has " +
                std::string(p.list ? "two lists of corners" : "vertex indices that are no list");
            return NStatusDamaged;
        }
        cornerList = int(q);
    }
    // Faces before the vertices they name, or faces without corners.
    if (cornerList < 0) {
        m_sWhy = "the face element has no vertex_indices list";
        return NStatusDamaged;
    }
    if (!m_bVerticesRead) {
        m_sWhy = "the faces come before the vertices they refer to";
        return NStatusDamaged;
    }
    if (!bodyCanHold(e, m_rBody)) {
        m_sWhy = "the file is too short for the " + std::to_string(e.count) +
                 " faces its header promises";
        return NStatusDamaged;
    }
    const ColourPlaces colour(e);
    const bool coloured = colour.coloured();
    std::vector<uint32_t> c;
    for (uint64_t r = coloured ? 0 : byteCountedCorners(e); r < e.count; ++r) {
        vcg::Color4b faceColour(255, 255, 255, 255);
        for (size_t q = 0; q < e.properties.size(); ++q) {
            const NPlyProperty& p = e.properties[q];
            if (int(q) == cornerList) {
                if (!corners(p, c)) {
                    if (!m_sWhy.empty()) {
                        m_sWhy = "face " + std::to_string(r + 1) + " " + m_sWhy;
                        return NStatusDamaged;
                    }
                    return refuseRecord(e, r);
                }
                continue;
            }
            if (p.list) {
                if (!skipList(p))
                    return refuseRecord(e, r);
                continue;
            }
            double value = 0;
            if (!m_rBody.read(p.type, value))
                return refuseRecord(e, r);
            for (int k = 0; k < 4; ++k)
                if (colour.place[k] == int(q) && coloured)
                    faceColour[k] = colourByte(p.type, value);
        }
        addTriangles(c, faceColour, coloured);
    }
    return NStatusOk;
}

void PlyWalk::finish() {
    const size_t n = m_oTriangles.size() / 3;
    if (n == 0)
        return;
    makeRoomForFaces(m_rMesh, n);
    vcg::tri::Allocator<Nemra>::AddFaces(m_rMesh, n);
    const size_t parts = partsFor(n, size_t(1) << 16);
    runInParts(parts, [&](size_t p) {
        const NRange faces = rangeOfPart(n, p, parts);
        for (const size_t i : faces)
            for (int j = 0; j < 3; ++j)
                m_rMesh.face[i].V(j) = &m_rMesh.vert[m_oTriangles[3 * i + size_t(j)]];
    });
    std::vector<uint32_t>().swap(m_oTriangles);
    if (m_oCornerColours.size() == 3 * n)
        m_rMesh.cornerColours = std::move(m_oCornerColours);
}

int readPlyBytes(Nemra& mesh, const char* data, size_t size, std::string& why, NReadNeed& need) {
    NPlyHeader header;
    int status = parsePlyHeader(data, size, header, why);
    if (status != NStatusOk)
        return status;
    for (const NPlyElement& e : header.elements)
        if (e.name == "vertex" || e.name == "face")
            need.addMesh(e.name == "vertex" ? e.count : 0, e.name == "face" ? e.count : 0);
    NPlyBody body(data + header.bodyStart, size - header.bodyStart, header.format);
    PlyWalk walk(mesh, body);
    bool vertexSeen = false, faceSeen = false;
    for (const NPlyElement& e : header.elements) {
        // The mesh has one set of vertices and one of faces.
        bool& seen = e.name == "vertex" ? vertexSeen : faceSeen;
        if (e.name == "vertex" || e.name == "face") {
            if (seen) {
                why = "the header has two " + e.name + " elements";
                return NStatusDamaged;
            }
            seen = true;
        }
        if (e.count == 0)
            continue;
        // Faces given as strips or as a range grid are faces all the same:
        // a mesh read without them would be another mesh.
        if (e.name == "tristrips" || e.name == "range_grid") {
            why = "faces given as " + e.name + " are not read";
            return NStatusNotSupported;
        }
        if (e.name == "vertex")
            status = walk.vertices(e);
        else if (e.name == "face")
            status = walk.faces(e);
        else if (!bodyCanHold(e, body))
            status = NStatusDamaged;
        else
            for (uint64_t r = 0; r < e.count && status == NStatusOk && !e.properties.empty(); ++r)
                if (!skipRecord(e, body))
                    status = NStatusDamaged;
        if (status != NStatusOk) {
            why = walk.why().empty() ? "the file ends within the " + e.name +
                                           " elements its "
                                           "header promises"
                                     : walk.why();
            return status;
        }
    }
    walk.finish();
    return NStatusOk;
}

} // namespace

int readPly(Nemra& mesh, const char* path, std::string* detail) {
    NReadNeed need;
    return readGuarded(
        mesh, path, nullptr,
        [&](uint64_t size) {
            need.bytes = size;
            NBulkVector<char> bytes;
            const int status = readFileOnce(path, bytes);
            if (status != NStatusOk)
                return status;
            std::string why;
            const int read = readPlyBytes(mesh, bytes.data(), bytes.size(), why, need);
            if (read != NStatusOk && detail)
                *detail = why;
            return read;
        },
        NImportTail::Accepted, detail, &need);
}
