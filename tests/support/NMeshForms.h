// Meshes made from arbitrary bytes, and each written in a form its format
// allows, chosen by the same bytes: binary STL (any header and attribute
// bytes), ASCII STL, OBJ (every corner form, relative indices), OFF
// (comments and spacing anywhere they are allowed, header words), PLY (text
// and both byte orders, every scalar type of counts and indices, properties
// and elements the mesh does not keep, comments) and 3MF (packages stored or
// deflated). What the file is read back as must be the mesh it was made
// from: the same faces, in order, corner for corner, every coordinate bit
// for bit. Shared by the fuzz target fuzz_forms and its replay in the tests.
#pragma once

#include <zip.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <functional>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "base/NStatus.h"
#include "formats/NFileTypes.h"
#include "formats/NMeshLoad.h"
#include "formats/NMeshSave.h"
#include "mesh/Nemra.h"

// The bytes read one value at a time; zeros once they end.
class NFormBytes {
public:
    NFormBytes(const uint8_t* data, size_t size) : m_pData(data), m_nSize(size) {}
    uint8_t byte() { return m_nPos < m_nSize ? m_pData[m_nPos++] : 0; }
    uint32_t word() {
        uint32_t w = 0;
        for (int i = 0; i < 4; ++i)
            w = w << 8 | byte();
        return w;
    }
    // One of n choices.
    unsigned pick(unsigned n) { return n == 0 ? 0 : byte() % n; }
    bool ended() const { return m_nPos >= m_nSize; }

private:
    const uint8_t* m_pData;
    size_t m_nSize;
    size_t m_nPos = 0;
};

struct NFormedMesh {
    std::vector<vcg::Point3f> points;
    std::vector<std::array<uint32_t, 3>> faces; // indices into points, corners distinct
};

struct NMeshForm {
    std::string what;   // "PLY binary_big_endian 1.0, count uint16, index int32"
    std::string ending; // "ply"
    std::string bytes;
};

namespace nemra_forms {

inline std::string shortest(float v) {
    char text[64];
    const auto end = std::to_chars(text, text + sizeof text, v).ptr;
    return std::string(text, end);
}

inline std::string shortest(double v) {
    char text[64];
    const auto end = std::to_chars(text, text + sizeof text, v).ptr;
    return std::string(text, end);
}

// A coordinate from four bytes: any finite float, every magnitude; a small
// whole number now and then, so that positions repeat and vertices merge.
inline float coordinate(NFormBytes& in, bool whole) {
    const uint32_t w = in.word();
    if (whole || (w & 3) == 0)
        return float(int(w >> 8) % 64 - 32);
    float f;
    std::memcpy(&f, &w, 4);
    return std::isfinite(f) ? f : float(w % 1000);
}

// Spacing where a format allows any: a blank, a tab, several.
inline std::string gap(NFormBytes& in) {
    static const char* const kGaps[] = {" ", " ", "\t", "  ", " \t "};
    return kGaps[in.pick(5)];
}

} // namespace nemra_forms

// The mesh the bytes make: up to 24 points and 32 faces, each face three
// points of distinct positions (a face with two equal corners is dropped by
// every read). whole: coordinates that are whole numbers in [-32, 32).
inline NFormedMesh formedMeshFrom(NFormBytes& in, bool whole = false) {
    NFormedMesh mesh;
    const unsigned points = 3 + in.pick(22);
    for (unsigned i = 0; i < points; ++i)
        mesh.points.emplace_back(nemra_forms::coordinate(in, whole),
                                 nemra_forms::coordinate(in, whole),
                                 nemra_forms::coordinate(in, whole));
    const unsigned faces = 1 + in.pick(32);
    for (unsigned f = 0; f < faces && !in.ended(); ++f) {
        const std::array<uint32_t, 3> c = {in.pick(points), in.pick(points), in.pick(points)};
        const auto& p = mesh.points;
        if (p[c[0]] == p[c[1]] || p[c[1]] == p[c[2]] || p[c[0]] == p[c[2]])
            continue;
        mesh.faces.push_back(c);
    }
    return mesh;
}

inline NMeshForm binaryStlForm(const NFormedMesh& m, NFormBytes& in) {
    std::string out(80, '\0');
    for (char& c : out)
        c = char(in.byte());
    if (out.compare(0, 5, "solid") == 0)
        out[0] = 'S';
    const uint32_t n = uint32_t(m.faces.size());
    out.append(reinterpret_cast<const char*>(&n), 4);
    for (const auto& f : m.faces) {
        for (int k = 0; k < 3; ++k) {
            const float normal = float(in.pick(3)) - 1.0f;
            out.append(reinterpret_cast<const char*>(&normal), 4);
        }
        for (const uint32_t i : f)
            for (int k = 0; k < 3; ++k)
                out.append(reinterpret_cast<const char*>(&m.points[i][k]), 4);
        out.push_back(char(in.byte()));
        out.push_back(char(in.byte()));
    }
    return {"binary STL", "stl", out};
}

inline NMeshForm asciiStlForm(const NFormedMesh& m, NFormBytes& in) {
    using namespace nemra_forms;
    std::string out = in.pick(2) ? "solid fuzz\n" : "solid\n";
    for (const auto& f : m.faces) {
        out += gap(in) + "facet normal 0 0 1\n" + gap(in) + "outer loop\n";
        for (const uint32_t i : f) {
            out += gap(in) + "vertex";
            for (int k = 0; k < 3; ++k)
                out += gap(in) + shortest(m.points[i][k]);
            out += in.pick(4) == 0 ? "\r\n" : "\n";
        }
        out += gap(in) + "endloop\n" + gap(in) + "endfacet\n";
    }
    out += "endsolid\n";
    return {"ASCII STL", "stl", out};
}

inline NMeshForm objForm(const NFormedMesh& m, NFormBytes& in) {
    using namespace nemra_forms;
    std::string out = in.pick(2) ? "# made from fuzz bytes\n" : "";
    const unsigned cornerForm = in.pick(4); // i, i/t, i//n, i/t/n
    if (cornerForm == 1 || cornerForm == 3)
        out += "vt 0 0\n";
    if (cornerForm >= 2)
        out += "vn 0 0 1\n";
    // Points and faces interleaved: every face after the points it names.
    size_t written = 0;
    const auto writePoint = [&] {
        const vcg::Point3f& p = m.points[written++];
        out += "v" + gap(in) + shortest(p[0]) + gap(in) + shortest(p[1]) + gap(in) +
               shortest(p[2]) + (in.pick(6) == 0 ? " # a vertex\n" : "\n");
    };
    for (const auto& f : m.faces) {
        const uint32_t need = std::max(f[0], std::max(f[1], f[2])) + 1;
        while (written < need)
            writePoint();
        out += "f";
        for (const uint32_t i : f) {
            const bool relative = in.pick(3) == 0;
            std::string index =
                relative ? std::to_string(int64_t(i) - int64_t(written)) : std::to_string(i + 1);
            static const char* const kTails[] = {"", "/1", "//1", "/1/1"};
            out += gap(in) + index + kTails[cornerForm];
        }
        out += "\n";
    }
    while (written < m.points.size())
        writePoint();
    return {"OBJ", "obj", out};
}

inline NMeshForm offForm(const NFormedMesh& m, NFormBytes& in) {
    using namespace nemra_forms;
    const auto comment = [&] { return in.pick(5) == 0 ? std::string(" # note 1 2 3") : ""; };
    std::string out = in.pick(3) == 0 ? "# made from fuzz bytes\n" : "";
    out += "OFF" + comment() + "\n";
    out += std::to_string(m.points.size()) + gap(in) + std::to_string(m.faces.size()) + gap(in) +
           "0" + comment() + "\n";
    for (const vcg::Point3f& p : m.points)
        out +=
            shortest(p[0]) + gap(in) + shortest(p[1]) + gap(in) + shortest(p[2]) + comment() + "\n";
    for (const auto& f : m.faces)
        out += "3" + gap(in) + std::to_string(f[0]) + gap(in) + std::to_string(f[1]) + gap(in) +
               std::to_string(f[2]) + comment() + "\n";
    return {"OFF", "off", out};
}

namespace nemra_forms {

enum class PlyScalar { Int8, UInt8, Int16, UInt16, Int32, UInt32, Float32, Float64 };

inline const char* plyName(PlyScalar t, bool newNames) {
    static const char* const kOld[] = {"char", "uchar", "short", "ushort",
                                       "int",  "uint",  "float", "double"};
    static const char* const kNew[] = {"int8",  "uint8",  "int16",   "uint16",
                                       "int32", "uint32", "float32", "float64"};
    return (newNames ? kNew : kOld)[int(t)];
}

inline size_t plyBytes(PlyScalar t) {
    static const size_t kBytes[] = {1, 1, 2, 2, 4, 4, 4, 8};
    return kBytes[int(t)];
}

// One value of the type (it must fit) in the form: text, or binary in the
// byte order.
inline void plyValue(std::string& out, PlyScalar t, double v, int form) {
    if (form == 0) {
        out += t == PlyScalar::Float32   ? shortest(float(v))
               : t == PlyScalar::Float64 ? shortest(v)
                                         : std::to_string(int64_t(v));
        out += " ";
        return;
    }
    unsigned char b[8];
    switch (t) {
    case PlyScalar::Int8: b[0] = uint8_t(int8_t(v)); break;
    case PlyScalar::UInt8: b[0] = uint8_t(v); break;
    case PlyScalar::Int16: {
        const int16_t x = int16_t(v);
        std::memcpy(b, &x, 2);
        break;
    }
    case PlyScalar::UInt16: {
        const uint16_t x = uint16_t(v);
        std::memcpy(b, &x, 2);
        break;
    }
    case PlyScalar::Int32: {
        const int32_t x = int32_t(v);
        std::memcpy(b, &x, 4);
        break;
    }
    case PlyScalar::UInt32: {
        const uint32_t x = uint32_t(v);
        std::memcpy(b, &x, 4);
        break;
    }
    case PlyScalar::Float32: {
        const float x = float(v);
        std::memcpy(b, &x, 4);
        break;
    }
    case PlyScalar::Float64: std::memcpy(b, &v, 8); break;
    }
    const size_t n = plyBytes(t);
    // This machine is little-endian; big-endian is the bytes turned round.
    for (size_t i = 0; i < n; ++i)
        out.push_back(char(form == 2 ? b[n - 1 - i] : b[i]));
}

} // namespace nemra_forms

// whole: the mesh's coordinates are whole numbers in [-32, 32), so that
// integer types may hold them.
inline NMeshForm plyForm(const NFormedMesh& m, NFormBytes& in, bool whole) {
    using namespace nemra_forms;
    const int form = int(in.pick(3)); // ascii, little, big
    const bool newNames = in.pick(2) != 0;
    const PlyScalar coordTypes[] = {PlyScalar::Float32, PlyScalar::Float64, PlyScalar::Int8,
                                    PlyScalar::Int16, PlyScalar::Int32};
    const PlyScalar coord = coordTypes[in.pick(whole ? 5 : 2)];
    const PlyScalar countTypes[] = {PlyScalar::UInt8, PlyScalar::Int8,   PlyScalar::UInt16,
                                    PlyScalar::Int16, PlyScalar::UInt32, PlyScalar::Int32};
    const PlyScalar count = countTypes[in.pick(6)];
    const PlyScalar indexTypes[] = {PlyScalar::Int32, PlyScalar::UInt32, PlyScalar::UInt16,
                                    PlyScalar::Int16, PlyScalar::UInt8};
    const PlyScalar index = indexTypes[in.pick(m.points.size() <= 127 ? 5 : 4)];
    // A property the mesh does not keep, of any type, before or after the
    // coordinates; an element the mesh does not keep before or after the
    // vertices.
    const PlyScalar extra = PlyScalar(in.pick(8));
    const bool extraFirst = in.pick(2) != 0;
    const unsigned otherPlace = in.pick(3); // none, before the vertices, after the faces
    static const char* const kFormats[] = {"ascii", "binary_little_endian", "binary_big_endian"};
    std::string out = "ply\nformat " + std::string(kFormats[form]) + " 1.0\n";
    if (in.pick(2))
        out += "comment made from fuzz bytes\n";
    const std::string otherElement =
        "element other 2\nproperty " + std::string(plyName(extra, newNames)) + " value\n";
    if (otherPlace == 1)
        out += otherElement;
    out += "element vertex " + std::to_string(m.points.size()) + "\n";
    const std::string extraLine = "property " + std::string(plyName(extra, newNames)) + " extra\n";
    if (extraFirst)
        out += extraLine;
    for (const char* axis : {"x", "y", "z"})
        out += "property " + std::string(plyName(coord, newNames)) + " " + axis + "\n";
    if (!extraFirst)
        out += extraLine;
    out += "element face " + std::to_string(m.faces.size()) + "\nproperty list " +
           plyName(count, newNames) + " " + plyName(index, newNames) + " " +
           (in.pick(4) == 0 ? "vertex_index" : "vertex_indices") + "\n";
    if (otherPlace == 2)
        out += otherElement;
    out += "end_header\n";
    const auto endRecord = [&] {
        if (form == 0)
            out.back() = '\n';
    };
    const auto otherRecords = [&] {
        for (int r = 0; r < 2; ++r) {
            plyValue(out, extra, 1, form);
            endRecord();
        }
    };
    if (otherPlace == 1)
        otherRecords();
    for (const vcg::Point3f& p : m.points) {
        if (extraFirst)
            plyValue(out, extra, 7, form);
        for (int k = 0; k < 3; ++k)
            plyValue(out, coord, double(p[k]), form);
        if (!extraFirst)
            plyValue(out, extra, 7, form);
        endRecord();
    }
    for (const auto& f : m.faces) {
        plyValue(out, count, 3, form);
        for (const uint32_t i : f)
            plyValue(out, index, double(i), form);
        endRecord();
    }
    if (otherPlace == 2)
        otherRecords();
    return {std::string("PLY ") + kFormats[form] + ", coordinates " + plyName(coord, true) +
                ", count " + plyName(count, true) + ", index " + plyName(index, true),
            "ply", out};
}

// A 3MF package of the mesh, its parts stored or deflated; empty bytes when
// the package could not be made.
inline NMeshForm threeMfForm(const NFormedMesh& m, NFormBytes& in) {
    using namespace nemra_forms;
    std::string model =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<model unit=\"millimeter\" "
        "xmlns=\"http://schemas.microsoft.com/3dmanufacturing/core/2015/02\">\n<resources>"
        "<object id=\"1\" type=\"model\"><mesh><vertices>\n";
    for (const vcg::Point3f& p : m.points)
        model += "<vertex x=\"" + shortest(p[0]) + "\" y=\"" + shortest(p[1]) + "\" z=\"" +
                 shortest(p[2]) + "\"/>" + (in.pick(2) ? "\n" : "");
    model += "</vertices><triangles>\n";
    for (const auto& f : m.faces)
        model += "<triangle v1=\"" + std::to_string(f[0]) + "\" v2=\"" + std::to_string(f[1]) +
                 "\" v3=\"" + std::to_string(f[2]) + "\"/>\n";
    model += "</triangles></mesh></object></resources><build><item objectid=\"1\"/></build>"
             "</model>\n";
    const std::string types =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Types "
        "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"><Default "
        "Extension=\"rels\" "
        "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/><Default "
        "Extension=\"model\" "
        "ContentType=\"application/vnd.ms-package.3dmanufacturing-3dmodel+xml\"/></Types>";
    const std::string rels =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Relationships "
        "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship "
        "Target=\"/3D/3dmodel.model\" Id=\"rel0\" "
        "Type=\"http://schemas.microsoft.com/3dmanufacturing/2013/01/3dmodel\"/></Relationships>";
    const bool stored = in.pick(2) != 0;
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_t* zip = buffer ? zip_open_from_source(buffer, ZIP_TRUNCATE, &error) : nullptr;
    std::string out;
    if (zip) {
        zip_source_keep(buffer);
        const std::pair<const char*, const std::string*> parts[] = {
            {"[Content_Types].xml", &types}, {"_rels/.rels", &rels}, {"3D/3dmodel.model", &model}};
        bool ok = true;
        for (const auto& part : parts) {
            zip_source_t* s = zip_source_buffer(zip, part.second->data(), part.second->size(), 0);
            const zip_int64_t at = s ? zip_file_add(zip, part.first, s, 0) : -1;
            ok = ok && at >= 0 &&
                 zip_set_file_compression(zip, zip_uint64_t(at),
                                          stored ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 0) == 0;
        }
        if (ok && zip_close(zip) == 0 && zip_source_open(buffer) == 0) {
            char piece[4096];
            zip_int64_t n;
            while ((n = zip_source_read(buffer, piece, sizeof piece)) > 0)
                out.append(piece, size_t(n));
            zip_source_close(buffer);
        } else if (!ok) {
            zip_discard(zip);
        }
        zip_source_free(buffer);
    }
    zip_error_fini(&error);
    return {stored ? "3MF, stored" : "3MF, deflated", "3mf", out};
}

// Every form of the mesh the bytes make: each format once, in the forms the
// bytes choose.
inline std::vector<NMeshForm> meshFormsFrom(const uint8_t* data, size_t size, NFormedMesh& mesh) {
    NFormBytes in(data, size);
    const bool whole = in.pick(4) == 0;
    mesh = formedMeshFrom(in, whole);
    std::vector<NMeshForm> forms;
    if (mesh.faces.empty())
        return forms;
    forms.push_back(binaryStlForm(mesh, in));
    forms.push_back(asciiStlForm(mesh, in));
    forms.push_back(objForm(mesh, in));
    forms.push_back(offForm(mesh, in));
    forms.push_back(plyForm(mesh, in, whole));
    forms.push_back(threeMfForm(mesh, in));
    return forms;
}

// What differs between the mesh read and the one the file was made from, or
// empty: the live faces, in order, corner for corner, every coordinate.
inline std::string formedMeshFault(const NFormedMesh& want, const Nemra& got) {
    size_t f = 0;
    for (const NFace& face : got.face) {
        if (face.IsD())
            continue;
        if (f == want.faces.size())
            return "more faces than " + std::to_string(want.faces.size());
        for (int j = 0; j < 3; ++j) {
            const vcg::Point3f& p = face.cV(j)->cP();
            const vcg::Point3f& q = want.points[want.faces[f][size_t(j)]];
            for (int k = 0; k < 3; ++k)
                if (!(p[k] == q[k]))
                    return "face " + std::to_string(f) + " corner " + std::to_string(j) + ": " +
                           nemra_forms::shortest(p[k]) + " for " + nemra_forms::shortest(q[k]);
        }
        ++f;
    }
    if (f != want.faces.size())
        return std::to_string(f) + " faces for " + std::to_string(want.faces.size());
    return "";
}

// The live faces of a mesh read, as a mesh to compare others with.
inline NFormedMesh formedMeshOf(const Nemra& mesh) {
    NFormedMesh out;
    for (const NFace& face : mesh.face) {
        if (face.IsD())
            continue;
        std::array<uint32_t, 3> c{};
        for (int j = 0; j < 3; ++j) {
            c[size_t(j)] = uint32_t(out.points.size());
            out.points.push_back(face.cV(j)->cP());
        }
        out.faces.push_back(c);
    }
    return out;
}

// The faces of a formed mesh in a fixed order of their corners' positions,
// each face's own corners kept in order: a writer may group faces (GLB by
// colour) and so write them in another order.
inline NFormedMesh facesInOrder(const NFormedMesh& mesh) {
    using Corners = std::array<float, 9>;
    std::vector<Corners> faces;
    for (const auto& f : mesh.faces) {
        Corners c{};
        for (size_t j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k)
                c[3 * j + size_t(k)] = mesh.points[f[j]][k] + 0.0f; // -0 as 0
        faces.push_back(c);
    }
    std::sort(faces.begin(), faces.end());
    NFormedMesh out;
    for (const Corners& c : faces) {
        std::array<uint32_t, 3> f{};
        for (size_t j = 0; j < 3; ++j) {
            f[j] = uint32_t(out.points.size());
            out.points.emplace_back(c[3 * j], c[3 * j + 1], c[3 * j + 2]);
        }
        out.faces.push_back(f);
    }
    return out;
}

// Everything of a mesh a writer can read, as bytes: every vertex and face,
// deleted ones too, with their flags, normals, colours and references (as
// element numbers), the counts, the box, the mesh's own colour, camera and
// texture names, and the file's colours, unit and undrawn parts. Two meshes
// of the same bytes are written alike by every writer (they name their
// files alike), so that one sent through every writer and back stands for
// the other. A mesh with attributes of its own has none of these bytes
// (empty: never stands for another).
inline std::string meshStateBytes(const Nemra& m) {
    if (!m.vert_attr.empty() || !m.face_attr.empty() || !m.edge_attr.empty() ||
        !m.mesh_attr.empty() || !m.tetra_attr.empty() || m.en != 0 || m.tn != 0 || m.hn != 0)
        return std::string();
    std::string out;
    const auto put = [&out](const auto& value) {
        out.append(reinterpret_cast<const char*>(&value), sizeof value);
    };
    const auto numberOf = [&m](const NVertex* v) {
        return v ? int64_t(v - m.vert.data()) : int64_t(-1);
    };
    const auto faceNumberOf = [&m](const NFace* f) {
        return f ? int64_t(f - m.face.data()) : int64_t(-1);
    };
    put(m.vert.size());
    for (const NVertex& v : m.vert) {
        put(v.cFlags());
        put(v.cP());
        put(v.cN());
        put(v.cC());
    }
    put(m.face.size());
    for (const NFace& f : m.face) {
        put(f.cFlags());
        put(f.cN());
        for (int k = 0; k < 3; ++k) {
            put(numberOf(f.cV(k)));
            put(faceNumberOf(f.cFFp(k)));
            put(f.cFFi(k));
        }
    }
    put(m.vn);
    put(m.fn);
    put(m.bbox);
    put(m.C());
    put(m.shot);
    for (const auto* names : {&m.textures, &m.normalmaps}) {
        put(names->size());
        for (const std::string& name : *names)
            out += name + '\0';
    }
    put(m.fileColours);
    put(m.fileUnitMillimetres);
    put(m.undrawn);
    put(m.cornerColours.size());
    for (const vcg::Color4b& c : m.cornerColours)
        put(c);
    return out;
}

// The mesh through every writer (each save choice: both STL forms) and read
// back: what differs first, or empty, the faces in any order. pathFor gives
// the file to write for an ending.
inline std::string writersRoundTripFault(const Nemra& mesh,
                                         const std::function<std::string(const char*)>& pathFor) {
    const NFormedMesh want = facesInOrder(formedMeshOf(mesh));
    for (const NSaveOption& option : saveOptions()) {
        const std::string path = pathFor(option.type->endings.front());
        const int saved = saveMesh(mesh, path.c_str(), option.choice.form);
        if (saved == NStatusEmptyMesh)
            continue; // nothing this type writes: no faces for STL or 3MF
        if (saved != NStatusOk)
            return std::string(option.choice.label) + ": not written";
        Nemra back;
        if (loadMesh(back, path.c_str()) != NStatusOk)
            return std::string(option.choice.label) + ": not read back";
        const NFormedMesh got = facesInOrder(formedMeshOf(back));
        std::string fault = got.faces.size() == want.faces.size()
                                ? ""
                                : std::to_string(got.faces.size()) + " faces for " +
                                      std::to_string(want.faces.size());
        for (size_t i = 0; fault.empty() && i < want.points.size(); ++i)
            for (int k = 0; k < 3 && fault.empty(); ++k)
                if (!(got.points[i][k] == want.points[i][k]))
                    fault = "face " + std::to_string(i / 3) + " corner " + std::to_string(i % 3) +
                            ": " + nemra_forms::shortest(got.points[i][k]) + " for " +
                            nemra_forms::shortest(want.points[i][k]);
        if (!fault.empty())
            return std::string(option.choice.label) + ": " + fault;
    }
    return "";
}
