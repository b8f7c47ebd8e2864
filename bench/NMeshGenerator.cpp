/*
 * Computes closed meshes from formulas and streams them facet by facet into a temporary file,
 * which takes the wanted name after a clean close. For a torus, torusVertices makes the grid
 * points, forEachFacet walks the grid and hands out index triples, and the lambda writeBody picks
 * for the format turns them into output. The turned cube takes the same road with eight rotated
 * corners and a fixed facet table. Write errors gather in a local ok flag, and the calls share no
 * state.
 */
#include "NMeshGenerator.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// Copied as 12 raw bytes into the binary STL records, so it must stay three floats in the order x,
// y, z.
struct Vec {
    float x, y, z;
};

Vec sub(const Vec& a, const Vec& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

// Cross product of the edges a-b and a-c, scaled to length 1. By the right-hand rule it points to
// the side from which a, b, c run counter-clockwise, so the winding of the facet decides its
// direction.
Vec unitNormal(const Vec& a, const Vec& b, const Vec& c) {
    const Vec u = sub(b, a), v = sub(c, a);
    Vec n{u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x};
    const float len = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
    // A facet without area has a zero cross product; it keeps the zero normal instead of dividing
    // by zero.
    if (len > 0)
        n = {n.x / len, n.y / len, n.z / len};
    return n;
}

// Grid positions, computed once, so that every facet sharing a vertex
// writes the very same coordinates.
std::vector<Vec> torusVertices(NTorusSize size) {
    const double pi = std::acos(-1.0);
    const double ringRadius = 1.0, tubeRadius = 0.35;
    // The cast comes before the product, so that the multiplication is done in size_t and not in
    // int.
    std::vector<Vec> v(static_cast<size_t>(size.ring) * size.tube);
    for (int i = 0; i < size.ring; ++i) {
        const double u = 2 * pi * i / size.ring;
        for (int j = 0; j < size.tube; ++j) {
            const double w = 2 * pi * j / size.tube;
            const double r = ringRadius + tubeRadius * std::cos(w);
            // Row by row: tube points of one ring step lie together. In a 50 x 20 grid, i = 2 and
            // j = 3 give index 43. forEachFacet relies on this same layout.
            v[static_cast<size_t>(i) * size.tube + j] = {
                float(r * std::cos(u)), float(r * std::sin(u)), float(tubeRadius * std::sin(w))};
        }
    }
    return v;
}

// Calls out(a, b, c) with the vertex indices of every facet, wound outwards.
template <class Out> void forEachFacet(NTorusSize size, Out out) {
    for (int i = 0; i < size.ring; ++i) {
        // The last step wraps to index 0, here and for j1, so the surface closes on the vertices
        // it began with and needs no duplicate seam.
        const int i1 = (i + 1) % size.ring;
        for (int j = 0; j < size.tube; ++j) {
            const int j1 = (j + 1) % size.tube;
            // The corners of one grid cell, split along the diagonal a-c. In a 50 x 20 grid the
            // first cell has a = 0, b = 20, c = 21, d = 1 and gives the facets (0, 20, 21) and (0,
            // 21, 1).
            const long a = long(i) * size.tube + j, b = long(i1) * size.tube + j;
            const long c = long(i1) * size.tube + j1, d = long(i) * size.tube + j1;
            out(a, b, c);
            out(a, c, d);
        }
    }
}

struct FileCloser {
    void operator()(FILE* f) const {
        if (f)
            std::fclose(f);
    }
};

// Once a write fails, ok stays false and the && chains skip the writes that follow, though the
// walk over the facets runs to its end. The caller closes the file and must check that too, since
// buffered data may fail only then.
bool writeBody(FILE* f, NTorusSize size, NMeshFormat format) {
    const std::vector<Vec> v = torusVertices(size);
    bool ok = true;
    switch (format) {
    case NMeshFormat::BinaryStl: {
        char header[80] = {};
        // The text does not begin with "solid", the word that opens an ASCII STL. The rest of the
        // 80 bytes stays zero.
        std::snprintf(header, sizeof header, "nemra benchmark torus %dx%d", size.ring, size.tube);
        const uint32_t count = static_cast<uint32_t>(size.facets());
        ok = std::fwrite(header, 80, 1, f) == 1 && std::fwrite(&count, 4, 1, f) == 1;
        forEachFacet(size, [&](long a, long b, long c) {
            const Vec n = unitNormal(v[a], v[b], v[c]);
            // 12 bytes of normal, three corners of 12 bytes each, and the 2-byte attribute field
            // that stays zero: 50 in all. A byte array avoids the padding a struct could bring.
            char record[50] = {};
            std::memcpy(record, &n, 12);
            std::memcpy(record + 12, &v[a], 12);
            std::memcpy(record + 24, &v[b], 12);
            std::memcpy(record + 36, &v[c], 12);
            ok = ok && std::fwrite(record, 50, 1, f) == 1;
        });
        break;
    }
    case NMeshFormat::AsciiStl:
        ok = std::fprintf(f, "solid torus\n") > 0;
        forEachFacet(size, [&](long a, long b, long c) {
            const Vec n = unitNormal(v[a], v[b], v[c]);
            // Nine significant digits are enough to read back the very same float, so corners
            // shared by facets stay equal in the text formats as well.
            ok = ok && std::fprintf(f, "  facet normal %.9g %.9g %.9g\n    outer loop\n", n.x, n.y,
                                    n.z) > 0;
            for (long k : {a, b, c})
                ok = ok &&
                     std::fprintf(f, "      vertex %.9g %.9g %.9g\n", v[k].x, v[k].y, v[k].z) > 0;
            ok = ok && std::fprintf(f, "    endloop\n  endfacet\n") > 0;
        });
        ok = ok && std::fprintf(f, "endsolid torus\n") > 0;
        break;
    case NMeshFormat::Obj:
        ok = std::fprintf(f, "# nemra benchmark torus\n") > 0;
        for (const Vec& p : v)
            ok = ok && std::fprintf(f, "v %.9g %.9g %.9g\n", p.x, p.y, p.z) > 0;
        forEachFacet(size, [&](long a, long b, long c) {
            // OBJ counts vertices from 1, the grid from 0.
            ok = ok && std::fprintf(f, "f %ld %ld %ld\n", a + 1, b + 1, c + 1) > 0;
        });
        break;
    }
    return ok;
}

} // namespace

NTorusSize torusForFacets(long facets) {
    // Rounds down to the nearest grid in the list: 3000000 gets 1000 x 500, which is 2 * 1000 *
    // 500 = 1000000 facets. Anything below 10000 gets the smallest grid, 2000 facets.
    if (facets >= 20000000)
        return {5000, 2000};
    if (facets >= 5000000)
        return {2500, 1000};
    if (facets >= 1000000)
        return {1000, 500};
    if (facets >= 100000)
        return {250, 200};
    if (facets >= 10000)
        return {100, 50};
    return {50, 20};
}

bool writeTorus(const std::string& path, NTorusSize size, NMeshFormat format) {
    const std::string temp = path + ".part";
    bool ok = false;
    {
        std::unique_ptr<FILE, FileCloser> f(std::fopen(temp.c_str(), "wb"));
        if (!f)
            return false;
        ok = writeBody(f.get(), size, format);
        // release() takes the file from the unique_ptr, so it is not closed twice. fclose stands
        // first in the && so that it runs even after a failed write, and its result counts because
        // it flushes the last buffered bytes.
        ok = (std::fclose(f.release()) == 0) && ok;
    }
    if (ok)
        ok = std::rename(temp.c_str(), path.c_str()) == 0;
    // Reached after a failed write, close or rename; the partial file does not stay behind.
    if (!ok)
        std::remove(temp.c_str());
    return ok;
}

bool writeTurnedCube(const std::string& path) {
    // Turned 30 degrees about z, then 20 degrees about x: no face is seen
    // square-on from the default view.
    const double pi = std::acos(-1.0);
    const double a = 30 * pi / 180, b = 20 * pi / 180;
    std::vector<Vec> v;
    for (int i = 0; i < 8; ++i) {
        // The bits of i choose the corner: bit 0 is x, bit 1 y, bit 2 z. Corner 5 (binary 101) is
        // (0.5, -0.5, 0.5) before turning. The facet table below depends on this numbering.
        const double x = (i & 1) ? 0.5 : -0.5, y = (i & 2) ? 0.5 : -0.5, z = (i & 4) ? 0.5 : -0.5;
        // The turn about z goes first and leaves z alone; the turn about x then works on y1 and
        // leaves x1 alone. Swapping the two would give another pose.
        const double x1 = x * std::cos(a) - y * std::sin(a), y1 = x * std::sin(a) + y * std::cos(a);
        const double y2 = y1 * std::cos(b) - z * std::sin(b),
                     z2 = y1 * std::sin(b) + z * std::cos(b);
        v.push_back({float(x1), float(y2), float(z2)});
    }
    // Two facets a side, wound outwards.
    const int faces[12][3] = {{0, 2, 3}, {0, 3, 1}, {4, 5, 7}, {4, 7, 6}, {0, 1, 5}, {0, 5, 4},
                              {2, 6, 7}, {2, 7, 3}, {0, 4, 6}, {0, 6, 2}, {1, 3, 7}, {1, 7, 5}};
    const std::string temp = path + ".part";
    bool ok = false;
    {
        std::unique_ptr<FILE, FileCloser> f(std::fopen(temp.c_str(), "wb"));
        if (!f)
            return false;
        char header[80] = {};
        std::snprintf(header, sizeof header, "nemra benchmark turned cube");
        // Must equal the number of rows in faces, since a reader takes the facet count from here.
        const uint32_t count = 12;
        ok = std::fwrite(header, 80, 1, f.get()) == 1 && std::fwrite(&count, 4, 1, f.get()) == 1;
        for (const auto& face : faces) {
            const Vec n = unitNormal(v[face[0]], v[face[1]], v[face[2]]);
            char record[50] = {};
            std::memcpy(record, &n, 12);
            // The corners go to offsets 12, 24 and 36, behind the normal.
            for (int k = 0; k < 3; ++k)
                std::memcpy(record + 12 + 12 * k, &v[face[k]], 12);
            ok = ok && std::fwrite(record, 50, 1, f.get()) == 1;
        }
        ok = (std::fclose(f.release()) == 0) && ok;
    }
    if (ok)
        ok = std::rename(temp.c_str(), path.c_str()) == 0;
    if (!ok)
        std::remove(temp.c_str());
    return ok;
}
