// The AMF reader: a document plain or in a zip (the first entry named
// *.amf, else the first entry; its inflated bytes counted against the
// directory and bounded by the package's size), parsed as it comes
// (NAmfParser), then placed: the constellations no constellation holds,
// each instance turned about x, y and z and moved, nested constellations
// composed; objects no constellation places as they are. Colours: a
// triangle's own, else its volume's, else its volume's material's, else its
// object's, as face colours; else vertex colours.
#include <zip.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "NImportedMesh.h"
#include "NMeshReaders.h"
#include "amf/NAmfModel.h"
#include "amf/NAmfParser.h"
#include "base/NStatus.h"

namespace {

// The bytes parsed at a time; of a document smaller than kSmallPiece,
// kSmallPiece (a large buffer is mapped afresh for each file and its
// pages faulted in).
constexpr size_t kPiece = 1 << 20;
constexpr size_t kSmallPiece = 64 << 10;

// The size only picks the buffer and does not limit what is read: 10 KB gets 64 KiB, while 64 KiB
// exactly already gets 1 MiB.
size_t pieceFor(uint64_t bytes) {
    return bytes < kSmallPiece ? kSmallPiece : kPiece;
}
// Constellations within constellations, at most this deep.
constexpr int kMaxNesting = 32;
// Instances walked (placed objects among them), and placed triangles or vertices beyond those
// written.
constexpr uint64_t kMaxPlacements = 100'000;
// Only repetition is bounded by this, not the size of what the document itself stores.
constexpr uint64_t kMaxPlacedBeyondStored = 10'000'000;

// zip_discard closes the archive without writing anything back, which suits one opened only for
// reading.
struct ZipCloser {
    void operator()(zip_t* z) const { zip_discard(z); }
};
struct ZipFileCloser {
    void operator()(zip_file_t* f) const { zip_fclose(f); }
};
struct FileCloser {
    void operator()(FILE* f) const { std::fclose(f); }
};

// Case is ignored, so "PART.AMF" matches as well.
bool endsWithAmf(const char* name) {
    const size_t n = std::strlen(name);
    return n >= 4 && strncasecmp(name + n - 4, ".amf", 4) == 0;
}

int parsePlain(const char* path, uint64_t size, NAmfParser& parser) {
    std::unique_ptr<FILE, FileCloser> file(std::fopen(path, "rbe"));
    if (!file)
        return NStatusCantOpen;
    const size_t room = pieceFor(size);
    const std::unique_ptr<char[]> piece(new char[room]); // left unwritten until read into
    for (;;) {
        const size_t n = std::fread(piece.get(), 1, room, file.get());
        // A short read means either the end or an error, and only ferror tells them apart. Without
        // this test a failed read would pass for the document's end.
        if (n < room && std::ferror(file.get()))
            return NStatusCantOpen;
        // A file that exactly fills the buffer is not yet seen as ended: the next read gives 0
        // bytes, and feed is called with size 0 and last set.
        const bool last = n < room;
        const int status = parser.feed(piece.get(), n, last);
        if (status != NStatusOk || last)
            return status;
    }
}

int parseZipped(const char* path, uint64_t size, NAmfParser& parser) {
    int error = 0;
    std::unique_ptr<zip_t, ZipCloser> zip(zip_open(path, ZIP_RDONLY | ZIP_CHECKCONS, &error));
    if (!zip)
        return error == ZIP_ER_MEMORY ? NStatusOutOfMemory : NStatusDamaged;
    const zip_int64_t entries = zip_get_num_entries(zip.get(), 0);
    zip_int64_t chosen = -1;
    for (zip_int64_t i = 0; i < entries && chosen < 0; ++i) {
        const char* name = zip_get_name(zip.get(), zip_uint64_t(i), 0);
        if (name && endsWithAmf(name))
            chosen = i;
    }
    if (chosen < 0 && entries > 0)
        chosen = 0;
    zip_stat_t st;
    // The entry's unpacked size must be known, because the bound, the buffer and the final count
    // all rest on it.
    if (chosen < 0 || zip_stat_index(zip.get(), zip_uint64_t(chosen), 0, &st) != 0 ||
        (st.valid & ZIP_STAT_SIZE) == 0)
        return NStatusDamaged;
    // What an entry may inflate to: within 200 times the package, plus 1 MiB.
    const uint64_t bound = std::min<uint64_t>(200 * size + (1u << 20), uint64_t(4) << 30);
    if (st.size > bound)
        return NStatusTooLarge;
    std::unique_ptr<zip_file_t, ZipFileCloser> file(
        zip_fopen_index(zip.get(), zip_uint64_t(chosen), 0));
    if (!file)
        return NStatusDamaged;
    const size_t room = pieceFor(st.size);
    const std::unique_ptr<char[]> piece(new char[room]); // left unwritten until read into
    uint64_t total = 0;
    for (;;) {
        const zip_int64_t n = zip_fread(file.get(), piece.get(), room);
        if (n < 0)
            return NStatusDamaged;
        total += uint64_t(n);
        // The directory's size is only a claim, so the bytes are counted as they come and the
        // parse stops once they exceed it. Coming out short is damaged as well, which shows only
        // at the end.
        if (total > st.size)
            return NStatusDamaged;
        // The end shows as a read of 0 bytes, so the parser always gets its last call with an
        // empty piece.
        const bool last = n == 0;
        const int status = parser.feed(piece.get(), size_t(n), last);
        if (status != NStatusOk)
            return status;
        if (last)
            return total == st.size ? NStatusOk : NStatusDamaged;
    }
}

// A 3x4 transform, rows.
struct Transform {
    // Starts as the identity. The fourth column is the shift; a fourth row of 0, 0, 0, 1 is
    // implied.
    double m[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};

    // The result applies inner first and this transform after it.
    Transform then(const Transform& inner) const { // this * inner
        Transform t;
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 4; ++c) {
                // The shift column takes this transform's own shift plus inner's shift turned by
                // this one. With this at (10, 0, 0) turned 90 degrees about z and inner at (1, 0,
                // 0), the result is (10, 1, 0).
                double v = c == 3 ? m[r][3] : 0;
                for (int k = 0; k < 3; ++k)
                    v += m[r][k] * inner.m[k][c];
                t.m[r][c] = v;
            }
        return t;
    }
    // The sign of the 3x3 part's determinant tells whether the transform reverses the winding of
    // triangles; the shift has no part in it.
    bool mirrors() const {
        const double det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                           m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                           m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
        return det < 0;
    }
};

Transform ofInstance(const NAmfInstance& in) {
    const double d2r = 3.14159265358979323846 / 180.0;
    const double cx = std::cos(in.turn[0] * d2r), sx = std::sin(in.turn[0] * d2r);
    const double cy = std::cos(in.turn[1] * d2r), sy = std::sin(in.turn[1] * d2r);
    const double cz = std::cos(in.turn[2] * d2r), sz = std::sin(in.turn[2] * d2r);
    // Rz * Ry * Rx: about x first.
    Transform t;
    // The order matters: with 90 degrees about both x and z, the point (0, 1, 0) goes to (0, 0, 1)
    // by x and stays there under z. With z first it would end at (-1, 0, 0).
    const double r[3][3] = {{cz * cy, cz * sy * sx - sz * cx, cz * sy * cx + sz * sx},
                            {sz * cy, sz * sy * sx + cz * cx, sz * sy * cx - cz * sx},
                            {-sy, cy * sx, cy * cx}};
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j)
            t.m[i][j] = r[i][j];
        t.m[i][3] = in.delta[i];
    }
    return t;
}

// The object is borrowed from the model, which must outlive the placements and keep its objects
// unchanged.
struct Placement {
    const NAmfObject* object;
    Transform transform;
};

// The placements of a constellation's instances, depth first; an id that
// is neither, a cycle or nesting past the bound is damaged.
// Every instance walked counts, whether it places an object or a
// constellation, so that wide constellations of empty ones end too.
int expand(const NAmfModel& model, const std::string& id, const Transform& outer, int depth,
           uint64_t& walked, std::vector<Placement>& out) {
    // The depth starts at 0, so a chain of 33 constellations passes and the 34th is refused. No
    // list of visited ids is kept: a cycle met on the way simply runs into this bound.
    if (depth > kMaxNesting)
        return NStatusDamaged;
    for (const NAmfInstance& in : model.constellations.at(id)) {
        // The count is shared by the whole walk, not kept for each constellation: instance 100,001
        // is refused wherever it stands.
        if (++walked > kMaxPlacements)
            return NStatusTooLarge;
        // The instance's own turn and shift come first, then those of the constellations around
        // it.
        const Transform t = outer.then(ofInstance(in));
        const auto object = model.objects.find(in.id);
        if (object != model.objects.end()) {
            if (out.size() >= kMaxPlacements)
                return NStatusTooLarge;
            out.push_back({&object->second, t});
        } else if (model.constellations.count(in.id) != 0) {
            const int status = expand(model, in.id, t, depth + 1, walked, out);
            if (status != NStatusOk)
                return status;
        } else {
            return NStatusDamaged;
        }
    }
    return NStatusOk;
}

int placementsOf(const NAmfModel& model, std::vector<Placement>& out) {
    // Every id that some instance names, object or constellation. These are reached through their
    // holders, so placing them again on their own would double them.
    std::unordered_set<std::string> held;
    for (const auto& [id, instances] : model.constellations)
        for (const NAmfInstance& in : instances)
            held.insert(in.id);
    uint64_t walked = 0;
    // Goes by the file's order rather than the map's, so that vertices and faces come out in a
    // fixed order.
    for (const std::string& id : model.constellationOrder)
        if (held.count(id) == 0) {
            const int status = expand(model, id, Transform(), 0, walked, out);
            if (status != NStatusOk)
                return status;
        }
    for (const std::string& id : model.objectOrder)
        if (held.count(id) == 0) {
            // Objects placed on their own are not counted in walked, so the list's length bounds
            // them, together with those already placed.
            if (out.size() >= kMaxPlacements)
                return NStatusTooLarge;
            out.push_back({&model.objects.at(id), Transform()});
        }
    return NStatusOk;
}

// Each triangle's colour by AMF's order: its own, its volume's, its volume's
// material's, its object's; white where none.
std::vector<vcg::Color4b> faceColoursOf(const NAmfModel& model, const NAmfObject& o, bool& any) {
    // Paints from the weakest level to the strongest, each overwriting the last. With a red
    // object, a blue volume of triangles 0 to 11 and triangle 3 green, 3 ends green and the rest
    // of the volume blue. The flag any is only ever raised, so one variable can gather the answer
    // over several objects.
    std::vector<vcg::Color4b> colours(o.corners.size() / 3, vcg::Color4b(vcg::Color4b::White));
    if (o.colour.given) {
        any = true;
        std::fill(colours.begin(), colours.end(), o.colour.colour);
    }
    for (const NAmfVolume& v : o.volumes) {
        // The material is asked only if the volume gives no colour. An unknown material, or one
        // without a colour, leaves the object's colour standing.
        NAmfColour c = v.colour;
        if (!c.given && !v.materialId.empty()) {
            const auto m = model.materials.find(v.materialId);
            if (m != model.materials.end())
                c = m->second;
        }
        if (c.given) {
            any = true;
            for (size_t t = v.firstTriangle; t < v.endTriangle && t < colours.size(); ++t)
                colours[t] = c.colour;
        }
    }
    for (const auto& [t, c] : o.triangleColours) {
        any = true;
        colours[t] = c;
    }
    return colours;
}

// Parses, places and counts before it touches the mesh, so any failure returned here leaves the
// mesh as it came. It fills from index 0 and so expects an empty mesh.
int importAmf(Nemra& mesh, const char* path, uint64_t size, std::string& why) {
    NAmfModel model;
    int status = NStatusOk;
    {
        // The inner block ends the parser's life before the mesh is built, which frees expat's
        // memory early; why is copied out before that.
        NAmfParser parser(model);
        char magic[4] = {0, 0, 0, 0};
        {
            std::unique_ptr<FILE, FileCloser> file(std::fopen(path, "rbe"));
            if (!file)
                return NStatusCantOpen;
            // A file shorter than 4 bytes cannot be a zip; clearing the bytes sends it to the
            // plain parser, which judges it.
            if (std::fread(magic, 1, 4, file.get()) != 4)
                std::memset(magic, 0, 4);
        }
        status = std::memcmp(magic, "PK\x03\x04", 4) == 0 ? parseZipped(path, size, parser)
                                                          : parsePlain(path, size, parser);
        why = parser.why();
    }
    std::vector<Placement> placements;
    if (status == NStatusOk)
        status = placementsOf(model, placements);
    if (status != NStatusOk)
        return status;
    uint64_t vertices = 0, triangles = 0, storedVertices = 0, storedTriangles = 0;
    bool faceColours = false, vertexColours = false;
    std::unordered_map<const NAmfObject*, std::vector<vcg::Color4b>> colours;
    for (const auto& [id, o] : model.objects) {
        storedVertices += o.positions.size() / 3;
        storedTriangles += o.corners.size() / 3;
    }
    for (const Placement& p : placements) {
        vertices += p.object->positions.size() / 3;
        triangles += p.object->corners.size() / 3;
        vertexColours = vertexColours || !p.object->vertexColours.empty();
        // Worked out once for each object, however often it is placed.
        if (colours.count(p.object) == 0)
            colours.emplace(p.object, faceColoursOf(model, *p.object, faceColours));
    }
    // An object of 5,000 triangles placed 3,000 times makes 15,000,000, above 5,000 + 10,000,000,
    // and is refused. The other limit is the largest 32-bit signed int.
    if (vertices > storedVertices + kMaxPlacedBeyondStored ||
        triangles > storedTriangles + kMaxPlacedBeyondStored || vertices > 0x7FFFFFFF ||
        triangles > 0x7FFFFFFF)
        return NStatusTooLarge;
    // All vertices are added in one go before any face is linked. Faces hold pointers into
    // mesh.vert, which adding more vertices later could move.
    vcg::tri::Allocator<Nemra>::AddVertices(mesh, size_t(vertices));
    vcg::tri::Allocator<Nemra>::AddFaces(mesh, size_t(triangles));
    // One coloured object is enough to give every face corner colours; faces without a colour stay
    // white.
    if (faceColours)
        mesh.cornerColours.assign(3 * size_t(triangles), vcg::Color4b(vcg::Color4b::White));
    size_t nv = 0, nf = 0;
    for (const Placement& p : placements) {
        const NAmfObject& o = *p.object;
        const double(*m)[4] = p.transform.m;
        // Corners count from 0 within their object, so each placement adds its first vertex: in
        // the second placement of an 8-vertex cube, corner 3 becomes vertex 11.
        const size_t first = nv;
        for (size_t i = 0; i < o.positions.size() / 3; ++i, ++nv) {
            // The transform is worked out in double and rounded to float once, at the end.
            const double x = o.positions[3 * i], y = o.positions[3 * i + 1],
                         z = o.positions[3 * i + 2];
            NVertex& v = mesh.vert[nv];
            v.P() = vcg::Point3f(float(m[0][0] * x + m[0][1] * y + m[0][2] * z + m[0][3]),
                                 float(m[1][0] * x + m[1][1] * y + m[1][2] * z + m[1][3]),
                                 float(m[2][0] * x + m[2][1] * y + m[2][2] * z + m[2][3]));
            v.C() =
                o.vertexColours.empty() ? vcg::Color4b(vcg::Color4b::White) : o.vertexColours[i];
        }
        // A mirrored placement turns triangles inside out; swapping the second and third corners
        // brings their facing back.
        const bool mirrored = p.transform.mirrors();
        const std::vector<vcg::Color4b>& faces = colours.at(&o);
        for (size_t t = 0; t < o.corners.size() / 3; ++t, ++nf) {
            NFace& f = mesh.face[nf];
            f.V(0) = &mesh.vert[first + o.corners[3 * t]];
            f.V(1) = &mesh.vert[first + o.corners[3 * t + (mirrored ? 2 : 1)]];
            f.V(2) = &mesh.vert[first + o.corners[3 * t + (mirrored ? 1 : 2)]];
            if (faceColours)
                for (size_t k = 0; k < 3; ++k)
                    mesh.cornerColours[3 * nf + k] = faces[t];
        }
    }
    // Face colours win: vertex colours are announced as the file's only when no placed object has
    // a face colour.
    mesh.fileColours = vertexColours && !faceColours;
    return NStatusOk;
}

} // namespace

int readAmf(Nemra& mesh, const char* path, std::string* detail) {
    // The first callback accepts every file, because importAmf itself tells a zip from a plain
    // document. The caller may pass a null detail, and it is filled here only on failure.
    return readGuarded(
        mesh, path, [](const char*, uint64_t) { return int(NStatusOk); },
        [&](uint64_t size) {
            std::string why;
            const int status = importAmf(mesh, path, size, why);
            if (status != NStatusOk && detail)
                *detail = why;
            return status;
        },
        NImportTail::Accepted, detail);
}
