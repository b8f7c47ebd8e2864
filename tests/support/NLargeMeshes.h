// Large mesh files made from a small input, for the fuzz target fuzz_large
// and its regression tests: a binary STL, an ASCII STL and an OBJ, each above
// the size where loading runs on several threads (65,536 STL corners, 65,536
// OBJ vertices), with what their load must give counted here on its own:
// the distinct positions (-0 and +0 one position), the faces whose three
// corners lie at three positions, in file order with their corners, and the
// bounding box.
//
// The input is read as a recipe. Its first 14 bytes choose the counts, how
// positions repeat, and the spelling of the text forms (line ends, case,
// solids split by bare or named endsolid lines, number spellings); the rest
// is a pool of positions, 7 bytes each (an exponent byte and three 16-bit
// integers), which the corners walk through with a lattice offset on x.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <tuple>
#include <unordered_set>
#include <vector>

#include "mesh/Nemra.h"

struct NLargeMesh {
    const char* what;   // "binary STL", "ASCII STL", "OBJ"
    const char* ending; // "stl" or "obj"
    std::string bytes;
    // What the load must give.
    int vn = 0;
    int fn = 0;
    vcg::Box3f box;
    std::vector<vcg::Point3f> corners; // three per live face, in file order
};

namespace nemra_large {

class Recipe {
public:
    Recipe(const uint8_t* data, size_t size) : m_pData(data), m_nSize(size) {}
    uint8_t byte() { return m_nAt < m_nSize ? m_pData[m_nAt++] : 0; }
    uint16_t word() { return uint16_t(byte() | byte() << 8); }
    size_t left() const { return m_nSize > m_nAt ? m_nSize - m_nAt : 0; }

private:
    const uint8_t* m_pData;
    size_t m_nSize;
    size_t m_nAt = 0;
};

struct PositionKey {
    size_t operator()(const vcg::Point3f& p) const {
        uint64_t h = 0;
        for (int i = 0; i < 3; ++i) {
            const float c = p[i] + 0.0f; // -0 as +0
            uint32_t bits = 0;
            std::memcpy(&bits, &c, sizeof bits);
            h = (h ^ bits) * 0x100000001B3ull + uint64_t(i);
        }
        return size_t(h ^ (h >> 29));
    }
};

// Positions: the pool walked in blocks of `block` corners, each block moved
// along x by a lattice step.
class Positions {
public:
    explicit Positions(Recipe& in) {
        m_nBlock = 1 + in.byte();
        m_nLattice = 1 + in.byte();
        m_nStride = 1 + in.byte();
        const int16_t step = int16_t(in.word());
        m_fStep = std::ldexp(float(step), int(in.byte() % 200) - 150);
    }
    void readPool(Recipe& in) {
        while (in.left() >= 7) {
            const uint8_t kind = in.byte();
            vcg::Point3f p;
            for (int i = 0; i < 3; ++i) {
                const int16_t v = int16_t(in.word());
                // Exponents from -150 (below the smallest float) to 100.
                p[i] = v == 0 && (kind & 1) ? -0.0f : std::ldexp(float(v), int(kind % 251) - 150);
            }
            m_oPool.push_back(p);
        }
        if (m_oPool.empty())
            m_oPool.push_back(vcg::Point3f(0, 0, 0));
    }
    vcg::Point3f at(size_t c) const {
        vcg::Point3f p = m_oPool[(c * m_nStride + c / m_nBlock) % m_oPool.size()];
        p[0] = p[0] + float((c / m_nBlock) % m_nLattice) * m_fStep;
        return p;
    }

private:
    std::vector<vcg::Point3f> m_oPool;
    size_t m_nBlock = 1, m_nLattice = 1, m_nStride = 1;
    float m_fStep = 0;
};

inline bool samePosition(const vcg::Point3f& a, const vcg::Point3f& b) {
    return a[0] == b[0] && a[1] == b[1] && a[2] == b[2];
}

// Counts what a load of the positions and faces must give.
inline void expect(NLargeMesh& m, const std::vector<vcg::Point3f>& vertices,
                   const std::vector<vcg::Point3f>& faceCorners) {
    std::unordered_set<vcg::Point3f, PositionKey> distinct(vertices.begin(), vertices.end());
    m.vn = int(distinct.size());
    for (const vcg::Point3f& p : vertices)
        m.box.Add(p);
    for (size_t c = 0; c + 2 < faceCorners.size(); c += 3) {
        const vcg::Point3f& a = faceCorners[c];
        const vcg::Point3f& b = faceCorners[c + 1];
        const vcg::Point3f& d = faceCorners[c + 2];
        if (samePosition(a, b) || samePosition(b, d) || samePosition(a, d))
            continue;
        ++m.fn;
        m.corners.insert(m.corners.end(), {a, b, d});
    }
}

// A float as text that reads back as the same float: shortest form, or a
// longer exponent form, with zeros after the sign when asked.
inline void appendNumber(std::string& out, float v, bool longForm, bool padded) {
    char text[48];
    std::snprintf(text, sizeof text, longForm ? "%.12e" : "%.9g", double(v));
    const char* digits = text;
    if (*digits == '-') {
        out += '-';
        ++digits;
    }
    if (padded)
        out += "000";
    out += digits;
}

} // namespace nemra_large

// The three files of one input and what each load must give.
inline std::vector<NLargeMesh> largeMeshesFrom(const uint8_t* data, size_t size) {
    using namespace nemra_large;
    Recipe in(data, size);
    const size_t facets = 21846 + in.word() % 8192; // at least 65,538 corners
    Positions positions(in);
    const uint8_t stlStyle = in.byte();
    const size_t split = 1 + size_t(in.byte()) * 97;
    const uint8_t objStyle = in.byte();
    const size_t objVertices = 65600 + in.word() % 8192;
    const size_t objSpread = 1 + in.byte();
    positions.readPool(in);

    std::vector<vcg::Point3f> corners(3 * facets);
    for (size_t c = 0; c < corners.size(); ++c)
        corners[c] = positions.at(c);

    std::vector<NLargeMesh> out(3);
    NLargeMesh& binary = out[0];
    binary.what = "binary STL";
    binary.ending = "stl";
    binary.bytes.assign(80, ' ');
    binary.bytes.replace(0, 10, "nemra fuzz");
    const uint32_t count = uint32_t(facets);
    binary.bytes.append(reinterpret_cast<const char*>(&count), 4);
    for (size_t f = 0; f < facets; ++f) {
        const float normal[3] = {0, 0, 0};
        binary.bytes.append(reinterpret_cast<const char*>(normal), sizeof normal);
        for (int k = 0; k < 3; ++k)
            binary.bytes.append(reinterpret_cast<const char*>(&corners[3 * f + k][0]),
                                3 * sizeof(float));
        binary.bytes.append(2, '\0');
    }
    expect(binary, corners, corners);

    // The ASCII form: line ends, case, blanks, number spellings, and solids
    // split every `split` facets by bare or named endsolid lines.
    NLargeMesh& ascii = out[1];
    ascii.what = "ASCII STL";
    ascii.ending = "stl";
    const std::string nl = stlStyle & 1 ? "\r\n" : "\n";
    const bool upper = stlStyle & 2;
    const bool splits = stlStyle & 4;
    const bool named = stlStyle & 8;
    const bool longForm = stlStyle & 16;
    const bool padded = stlStyle & 32;
    const std::string gap = stlStyle & 64 ? "\t" : " ";
    auto word = [upper](const char* w) {
        std::string s(w);
        if (upper)
            for (char& ch : s)
                ch = char(ch >= 'a' && ch <= 'z' ? ch - 32 : ch);
        return s;
    };
    std::string& text = ascii.bytes;
    text.reserve(facets * 200);
    text = "solid fuzz" + nl; // the form check wants this word as it is
    for (size_t f = 0; f < facets; ++f) {
        if (splits && f > 0 && f % split == 0)
            text += word("endsolid") + (named ? " part" : "") + nl + word("solid") +
                    (named ? " part two" : "") + nl;
        text += word("facet") + gap + word("normal") + gap + "0" + gap + "0" + gap + "0" + nl;
        text += gap + word("outer") + gap + word("loop") + nl;
        for (int k = 0; k < 3; ++k) {
            text += gap + gap + word("vertex");
            for (int i = 0; i < 3; ++i) {
                text += gap;
                appendNumber(text, corners[3 * f + k][i], longForm, padded);
            }
            text += nl;
        }
        text += gap + word("endloop") + nl + word("endfacet") + nl;
    }
    text += word("endsolid") + (named ? " fuzz" : "") + nl;
    expect(ascii, corners, corners);

    // The OBJ: every position of the walk a vertex, faces over nearby
    // vertex numbers (relative ones when asked).
    NLargeMesh& obj = out[2];
    obj.what = "OBJ";
    obj.ending = "obj";
    const bool relative = objStyle & 1;
    const std::string objNl = objStyle & 2 ? "\r\n" : "\n";
    std::vector<vcg::Point3f> vertices(objVertices);
    std::string& objText = obj.bytes;
    objText.reserve(objVertices * 40 + facets * 24);
    for (size_t v = 0; v < objVertices; ++v) {
        vertices[v] = positions.at(v * 7 + 1);
        objText += "v";
        for (int i = 0; i < 3; ++i) {
            objText += ' ';
            appendNumber(objText, vertices[v][i], objStyle & 4, false);
        }
        objText += objNl;
    }
    std::vector<vcg::Point3f> faceCorners;
    faceCorners.reserve(3 * facets);
    for (size_t f = 0; f < facets; ++f) {
        objText += "f";
        for (size_t k = 0; k < 3; ++k) {
            const size_t v = (f * objSpread + k * (1 + f % 5)) % objVertices;
            faceCorners.push_back(vertices[v]);
            objText += ' ';
            objText += relative ? std::to_string(-long(objVertices - v)) : std::to_string(v + 1);
        }
        objText += objNl;
    }
    expect(obj, vertices, faceCorners);
    return out;
}

// An empty string when the load gave what the recipe counts, else the first
// difference.
inline std::string largeMeshFault(const NLargeMesh& want, const Nemra& got, int status) {
    using nemra_large::samePosition;
    if (status != 0)
        return "status " + std::to_string(status);
    if (got.vn != want.vn || got.fn != want.fn)
        return "counts " + std::to_string(got.vn) + " vertices, " + std::to_string(got.fn) +
               " faces instead of " + std::to_string(want.vn) + ", " + std::to_string(want.fn);
    if (!samePosition(got.bbox.min, want.box.min) || !samePosition(got.bbox.max, want.box.max))
        return "bounding box";
    size_t c = 0;
    for (const NFace& f : got.face) {
        if (f.IsD())
            continue;
        for (int k = 0; k < 3; ++k, ++c)
            if (!samePosition(f.cP(k), want.corners[c]))
                return "face " + std::to_string(c / 3) + " corner " + std::to_string(k);
    }
    return std::string();
}
