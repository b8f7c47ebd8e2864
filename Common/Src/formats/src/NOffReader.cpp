// The OFF reader: the file read once into memory and its words walked into
// the mesh. "#" starts a comment anywhere, to the end of its line; every
// word where a number belongs must be a number as a whole; [ST][C][N][4][n]OFF
// headers, homogeneous coordinates divided through, a dimension of 3;
// colours of vertices and faces as integers 0..255, floating point 0..1 or
// an index into the colour map; polygons fanned into triangles.
#include "NMeshReaders.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <wrap/io_trimesh/import_off.h>

#include "base/NPrintable.h"
#include "base/NStatus.h"
#include "NFileBytes.h"
#include "NImportedMesh.h"
#include "NOffWords.h"

namespace {

// The library's colour map (Geomview's), for colours given by index.
struct OffColourMap : vcg::tri::io::ImporterOFF<Nemra> {
    static vcg::Color4b colour(long long i) {
        vcg::Color4b c;
        c.Import(ColorMap(i < 0 || i > 1000 ? 0 : int(i)));
        return c;
    }
};

struct OffHeader {
    bool texture = false, colour = false, normal = false, homogeneous = false, dimension = false;
};

// [ST][C][N][4][n]OFF, in this order; false for anything else.
bool parseKeyword(std::string_view w, OffHeader& h) {
    const auto take = [&w](std::string_view prefix) {
        if (w.substr(0, prefix.size()) != prefix)
            return false;
        w.remove_prefix(prefix.size());
        return true;
    };
    h.texture = take("ST");
    h.colour = take("C");
    h.normal = take("N");
    h.homogeneous = take("4");
    h.dimension = take("n");
    return w == "OFF";
}

// A colour of one to four words: one is an index into the colour map;
// three or four are integers 0..255, or floating point 0..1 when the first
// has a point. False for a word that is no number, or two words.
bool parseColour(const std::vector<std::string_view>& w, vcg::Color4b& c) {
    c = vcg::Color4b(255, 255, 255, 255);
    if (w.empty())
        return true;
    if (w.size() == 1) {
        long long index = 0;
        if (!offInteger(w[0], index))
            return false;
        c = OffColourMap::colour(index);
        return true;
    }
    if (w.size() != 3 && w.size() != 4)
        return false;
    const bool floating = w[0].find('.') != std::string_view::npos;
    vcg::Color4f f(1, 1, 1, 1);
    for (size_t k = 0; k < w.size(); ++k) {
        double v = 0;
        if (!offNumber(w[k], v))
            return false;
        if (floating) {
            f[int(k)] = v >= 0 ? (v <= 1 ? float(v) : 1.0f) : 0.0f;
        } else {
            if (v != std::floor(v))
                return false;
            c[int(k)] = static_cast<unsigned char>(v < 0 ? 0 : v > 255 ? 255 : v);
        }
    }
    if (floating)
        c.Import(f);
    return true;
}

class OffWalk {
public:
    OffWalk(Nemra& mesh, NOffWords& words, NReadNeed& need)
        : m_rMesh(mesh), m_rWords(words), m_rNeed(need) {}
    int read();
    // What was wrong, after read refused the file.
    const std::string& why() const { return m_sWhy; }

private:
    bool number(double& v) { return word() && offNumber(m_oLast, v); }
    bool count(long long& n) { return word() && offInteger(m_oLast, n) && n >= 0; }
    bool coordinate(float& v) { return word() && offCoordinate(m_oLast, v); }
    bool word() {
        m_bEnded = !m_rWords.next(m_oLast);
        return !m_bEnded;
    }
    int refuse(int status, std::string why) {
        m_sWhy = std::move(why);
        return status;
    }
    int refuseAt(const std::string& why) {
        return refuse(NStatusDamaged, "line " + std::to_string(m_rWords.line()) + ": " + why);
    }
    // Element i of n ("vertices", "faces") could not be read: the file
    // ended, or a word was not what belongs there.
    int refuseElement(size_t i, size_t n, const char* elements, const char* element) {
        if (m_bEnded)
            return refuse(NStatusDamaged, "the file ends after " + std::to_string(i) + " of the " +
                                              std::to_string(n) + " " + elements +
                                              " its header promises");
        return refuseAt(std::string(element) + " " + std::to_string(i + 1) + ": \"" +
                        printableName(std::string(m_oLast)) + "\" is not a number of it");
    }
    int vertices(const OffHeader& h, size_t n);
    int faces(size_t n);

    Nemra& m_rMesh;
    NOffWords& m_rWords;
    NReadNeed& m_rNeed;
    std::vector<std::string_view> m_oRest;
    std::vector<uint32_t> m_oTriangles;
    std::vector<vcg::Color4b> m_oCornerColours;
    std::string_view m_oLast;
    bool m_bEnded = false;
    std::string m_sWhy;
};

int OffWalk::read() {
    std::string_view keyword;
    OffHeader h;
    if (!m_rWords.next(keyword) || !parseKeyword(keyword, h))
        return refuse(NStatusDamaged, "it does not begin with OFF (or COFF, NOFF, 4OFF and the "
                                      "like) as an OFF file does");
    if (h.dimension) {
        long long dimension = 0;
        if (!count(dimension))
            return refuseAt("nOFF is not followed by its dimension");
        if (dimension != 3)
            return refuse(NStatusNotSupported, "points of dimension " + std::to_string(dimension) +
                                                   " are not read, only of 3");
    }
    long long nv = 0, nf = 0, ne = 0;
    std::string_view w;
    // The binary form has BINARY after the keyword.
    if (!m_rWords.next(w))
        return refuse(NStatusDamaged, "the file ends before the counts of vertices and faces");
    if (w == "BINARY")
        return refuse(NStatusNotSupported, "the binary form of OFF is not read");
    if (!offInteger(w, nv) || nv < 0 || !count(nf) || !count(ne))
        return refuseAt("the counts of vertices, faces and edges are not three whole numbers");
    // A vertex takes three numbers and a face at least one, each a
    // character and a separator: counts beyond the file are damage, before
    // anything is allocated for them.
    const std::string promised =
        std::to_string(nv) + " vertices and " + std::to_string(nf) + " faces its header promises";
    m_rNeed.addMesh(uint64_t(nv), uint64_t(nf));
    if (nv > INT_MAX || nf > INT_MAX)
        return refuse(NStatusTooLarge, "the mesh cannot hold the " + promised);
    if (uint64_t(nv) * 6 + uint64_t(nf) * 2 > uint64_t(m_rWords.left()) + 2)
        return refuse(NStatusDamaged, "the file is too short for the " + promised);
    int status = vertices(h, size_t(nv));
    if (status == NStatusOk)
        status = faces(size_t(nf));
    return status;
}

int OffWalk::vertices(const OffHeader& h, size_t n) {
    vcg::tri::Allocator<Nemra>::AddVertices(m_rMesh, n);
    bool coloured = false;
    for (size_t i = 0; i < n; ++i) {
        NVertex& v = m_rMesh.vert[i];
        double p[4] = {0, 0, 0, 1};
        for (int k = 0; k < (h.homogeneous ? 4 : 0); ++k)
            if (!number(p[k]))
                return refuseElement(i, n, "vertices", "vertex");
        for (int k = 0; k < (h.homogeneous ? 0 : 3); ++k)
            if (!coordinate(v.P()[k]))
                return refuseElement(i, n, "vertices", "vertex");
        for (int k = 0; k < (h.normal ? 3 : 0); ++k) {
            double unused = 0;
            if (!number(unused))
                return refuseElement(i, n, "vertices", "vertex");
        }
        // The colour runs to the end of the vertex's line, before the
        // texture coordinates.
        vcg::Color4b c(255, 255, 255, 255);
        if (h.colour) {
            m_rWords.restOfLine(m_oRest);
            const size_t texture = h.texture ? 2 : 0;
            if (m_oRest.size() < texture)
                return refuseAt("vertex " + std::to_string(i + 1) + " has no texture coordinates");
            m_oRest.resize(m_oRest.size() - texture);
            if (!parseColour(m_oRest, c))
                return refuseAt("vertex " + std::to_string(i + 1) +
                                ": its colour is neither an index nor three or four numbers");
            coloured = coloured || !m_oRest.empty();
        }
        for (size_t k = 0; k < (h.texture ? 2u : 0u); ++k) {
            double unused = 0;
            if (!number(unused))
                return refuseElement(i, n, "vertices", "vertex");
        }
        for (int k = 0; k < (h.homogeneous ? 3 : 0); ++k) {
            const double x = p[k] / p[3];
            // Beyond a float's range is no coordinate of this mesh; not a
            // number and the infinities are refused after the read.
            if (std::isfinite(x) && std::fabs(x) > double(FLT_MAX))
                return refuse(NStatusDamaged, "vertex " + std::to_string(i + 1) +
                                                  ": a coordinate beyond the range of a float");
            v.P()[k] = static_cast<float>(x);
        }
        v.C() = c;
    }
    m_rMesh.fileColours = coloured;
    return NStatusOk;
}

// A face of n corners is n - 2 triangles fanned from its first corner; one
// of fewer than three corners becomes one triangle with a repeated corner,
// which the clean-up after the read drops and counts as degenerate.
int OffWalk::faces(size_t n) {
    const uint64_t nv = m_rMesh.vert.size();
    std::vector<uint32_t> c;
    bool coloured = false;
    for (size_t i = 0; i < n; ++i) {
        long long corners = 0;
        if (!count(corners))
            return refuseElement(i, n, "faces", "face");
        if (uint64_t(corners) * 2 > uint64_t(m_rWords.left()) + 1)
            return refuse(NStatusDamaged, "the file is too short for the " +
                                              std::to_string(corners) + " corners of face " +
                                              std::to_string(i + 1));
        c.resize(size_t(corners));
        for (long long k = 0; k < corners; ++k) {
            long long index = 0;
            if (!count(index))
                return refuseElement(i, n, "faces", "face");
            if (uint64_t(index) >= nv)
                return refuseAt("face " + std::to_string(i + 1) + " refers to vertex " +
                                std::to_string(index) + " of " + std::to_string(nv) +
                                " (counted from 0)");
            c[size_t(k)] = uint32_t(index);
        }
        m_rWords.restOfLine(m_oRest);
        vcg::Color4b colour;
        if (!parseColour(m_oRest, colour))
            return refuseAt("face " + std::to_string(i + 1) +
                            ": its colour is neither an index nor three or four numbers");
        const size_t before = m_oTriangles.size();
        if (c.size() >= 3)
            for (size_t k = 1; k + 1 < c.size(); ++k)
                m_oTriangles.insert(m_oTriangles.end(), {c[0], c[k], c[k + 1]});
        else if (!c.empty())
            m_oTriangles.insert(m_oTriangles.end(), {c[0], c.back(), c.back()});
        else if (nv > 0)
            m_oTriangles.insert(m_oTriangles.end(), {0, 0, 0});
        coloured = coloured || !m_oRest.empty();
        m_oCornerColours.insert(m_oCornerColours.end(), m_oTriangles.size() - before, colour);
    }
    const size_t triangles = m_oTriangles.size() / 3;
    if (triangles > 0) {
        auto f = vcg::tri::Allocator<Nemra>::AddFaces(m_rMesh, triangles);
        for (size_t t = 0; t < triangles; ++t, ++f)
            for (int j = 0; j < 3; ++j)
                f->V(j) = &m_rMesh.vert[m_oTriangles[3 * t + size_t(j)]];
    }
    if (coloured)
        m_rMesh.cornerColours = std::move(m_oCornerColours);
    return NStatusOk;
}

} // namespace

int readOff(Nemra& mesh, const char* path, std::string* detail) {
    NReadNeed need;
    return readGuarded(
        mesh, path, nullptr,
        [&](uint64_t size) {
            need.bytes = size;
            NBulkVector<char> bytes;
            const int status = readFileOnce(path, bytes);
            if (status != NStatusOk)
                return status;
            NOffWords words(bytes.data(), bytes.size());
            OffWalk walk(mesh, words, need);
            const int read = walk.read();
            if (read != NStatusOk && detail)
                *detail = walk.why();
            return read;
        },
        NImportTail::Accepted, detail, &need);
}
