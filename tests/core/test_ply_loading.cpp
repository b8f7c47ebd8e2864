// Loading PLY files through NObject::load: ASCII and binary of both byte
// orders, every scalar type as coordinates, counts and indices, give
// exactly their mesh; files the library's importer could not read (long
// lists, wide counts, long header lines, faces of fewer than three corners)
// are read whole; a damaged or hostile file (a count the file cannot hold,
// a record cut short, a corner past the vertices) gives a non-zero result
// and an empty mesh, and a variant not read says so (NStatusNotSupported).
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "base/NStatus.h"
#include "formats/NMeshLoad.h"
#include "LoadingTest.h"
#include "scene/NObject.h"
#include "ScratchFilesystem.h"
#include "TestFiles.h"

namespace {

// A PLY file built from a header body (the lines between "format" and
// "end_header") and a body.
std::string ply(const std::string& format, const std::string& header, const std::string& body) {
    // The body follows the newline of end_header at once, since in a binary file the next byte is
    // already data. The header passed in must end its own last line.
    return "ply\nformat " + format + " 1.0\n" + header + "end_header\n" + body;
}

// Three 4-byte floats in a binary file, which is what Bytes::vertex() writes.
const char* const kXyz = "property float x\nproperty float y\nproperty float z\n";

// The extra properties come after x, y and z, so their values follow the coordinates in each
// vertex record. The count is only what the header claims: nothing here compares it with the body,
// and the hostile cases make use of that.
std::string vertexHeader(int n, const std::string& extra = "") {
    return "element vertex " + std::to_string(n) + "\n" + kXyz + extra;
}

// The list text is everything after the word "property". Further face properties can be added
// behind the returned string, as the element stays open until the next "element" line.
std::string faceHeader(int n, const std::string& list = "list uchar int vertex_indices") {
    return "element face " + std::to_string(n) + "\nproperty " + list + "\n";
}

// Binary values in either byte order.
class Bytes {
public:
    explicit Bytes(bool big) : m_bBig(big) {}
    template <class T> Bytes& put(T v) {
        unsigned char b[sizeof(T)];
        std::memcpy(b, &v, sizeof(T));
        for (size_t i = 0; i < sizeof(T); ++i)
            m_sBytes.push_back(char(b[m_bBig ? sizeof(T) - 1 - i : i]));
        return *this;
    }
    // A value as the PLY type named.
    Bytes& as(const std::string& type, double v) {
        if (type == "char" || type == "int8")
            return put(int8_t(v));
        if (type == "uchar" || type == "uint8")
            return put(uint8_t(v));
        if (type == "short" || type == "int16")
            return put(int16_t(v));
        if (type == "ushort" || type == "uint16")
            return put(uint16_t(v));
        if (type == "int" || type == "int32")
            return put(int32_t(v));
        if (type == "uint" || type == "uint32")
            return put(uint32_t(v));
        if (type == "float" || type == "float32")
            return put(float(v));
        return put(v);
    }
    Bytes& vertex(float x, float y, float z) { return put(x).put(y).put(z); }
    Bytes& face(std::vector<int> corners) {
        put(uint8_t(corners.size()));
        for (int c : corners)
            put(int32_t(c));
        return *this;
    }
    const std::string& str() const { return m_sBytes; }

private:
    bool m_bBig;
    std::string m_sBytes;
};

// The unit square as two triangles, in a binary form.
std::string binarySquare(bool big, const std::string& faceList = "list uchar int vertex_indices") {
    // The body is 74 bytes whatever the list text says: 4 vertices of 12 bytes and 2 faces of 13.
    // A different faceList changes the header alone, so "uint" describes the same bytes validly,
    // while an int count no longer fits the one-byte counts written here.
    Bytes b(big);
    b.vertex(0, 0, 0).vertex(1, 0, 0).vertex(1, 1, 0).vertex(0, 1, 0);
    b.face({0, 1, 2}).face({0, 2, 3});
    return ply(big ? "binary_big_endian" : "binary_little_endian",
               vertexHeader(4) + faceHeader(2, faceList), b.str());
}

// Four vertices, so valid corner indices are 0 to 3. The last newline lets a face line follow.
const std::string kAsciiSquare = "0 0 0\n1 0 0\n1 1 0\n0 1 0\n";

class PlyLoadingTest : public LoadingTest {
protected:
    int load(const std::string& bytes) { return loadBytes(bytes, "m.ply"); }
};

TEST_F(PlyLoadingTest, ValidFilesGiveTheirMesh) {
    struct Case {
        const char* what;
        std::string bytes;
        int vn, fn;
    };
    // fn counts triangles after polygons are split, n - 2 for n corners: the quad gives 2 and the
    // heptagon 5. In the flags case every element carries the value 1, yet all of them must still
    // be counted in vn and fn.
    const Case cases[] = {
        {"ascii quad", ply("ascii", vertexHeader(4) + faceHeader(1), kAsciiSquare + "4 0 1 2 3\n"),
         4, 2},
        {"binary little endian", binarySquare(false), 4, 2},
        {"binary big endian", binarySquare(true), 4, 2},
        {"uint indices", binarySquare(false, "list uchar uint vertex_indices"), 4, 2},
        {"new type names, vertex_index",
         ply("ascii",
             "element vertex 3\nproperty float32 x\nproperty float32 y\nproperty float32 z\n" +
                 faceHeader(1, "list uint8 int32 vertex_index"),
             "0 0 0\n1 0 0\n0 1 0\n3 0 1 2\n"),
         3, 1},
        {"double coordinates, CRLF",
         "ply\r\nformat ascii 1.0\r\ncomment hand made\r\nelement vertex 3\r\nproperty double "
         "x\r\nproperty double y\r\nproperty double z\r\nelement face 1\r\nproperty list uchar "
         "int vertex_indices\r\nend_header\r\n0 0 0\r\n1 0 0\r\n0 1 0\r\n3 0 1 2\r\n",
         3, 1},
        {"vertices only", ply("ascii", vertexHeader(3), "0 0 0\n1 0 0\n0 1 0\n"), 3, 0},
        {"heptagon",
         ply("ascii", vertexHeader(7) + faceHeader(1),
             "1 0 0\n0.6 0.8 0\n-0.2 1 0\n-0.9 0.4 0\n-0.9 -0.4 0\n-0.2 -1 0\n0.6 -0.8 "
             "0\n7 0 1 2 3 4 5 6\n"),
         7, 5},
        {"colours, normals, lists and elements not read",
         ply("ascii",
             vertexHeader(3, "property uchar red\nproperty uchar green\nproperty uchar blue\n"
                             "property float nx\nproperty float ny\nproperty float nz\n") +
                 faceHeader(1) + "property list uchar float texcoord\nelement material 1\n" +
                 "property float ambient\n",
             "0 0 0 255 0 0 0 0 1\n1 0 0 0 255 0 0 0 1\n0 1 0 0 0 255 0 0 1\n"
             "3 0 1 2 6 0 0 1 0 0 1\n0.5\n"),
         3, 1},
        {"a flags property that marks elements deleted",
         ply("ascii",
             vertexHeader(3, "property int flags\n") + faceHeader(1) + "property int flags\n",
             "0 0 0 1\n1 0 0 1\n0 1 0 1\n3 0 1 2 1\n"),
         3, 1},
    };
    for (const Case& c : cases) {
        // Stops at the first file that does not load, since its counts would have no meaning.
        ASSERT_EQ(load(c.bytes), NStatusOk) << c.what;
        EXPECT_EQ(mesh().vn, c.vn) << c.what;
        EXPECT_EQ(mesh().fn, c.fn) << c.what;
    }
}

TEST_F(PlyLoadingTest, AsciiFloatsReadAsTheNearestFloatOfTheirText) {
    // Each text read as a double first and then rounded to a float gives
    // another float than the text's nearest one.
    const struct {
        const char* what;
        const char* text;
        float expected;
    } cases[] = {
        // Just above the middle of 1 and the next float: as a double it is
        // the middle itself, which rounds to the even float, 1.
        {"above a middle", "1.00000005960464477539062500001", std::nextafter(1.0f, 2.0f)},
        {"below a middle", "-1.00000017881393432617187499999", -std::nextafter(1.0f, 2.0f)},
        // FLT_MAX's shortest text is above FLT_MAX as a double.
        {"the largest float", "3.4028235e+38", FLT_MAX},
        {"the smallest float", "1e-45", std::nextafter(0.0f, 1.0f)},
    };
    for (const auto& c : cases) {
        const std::string body = std::string(c.text) + " 0 0\n0 1 0\n0 0 1\n3 0 1 2\n";
        ASSERT_EQ(load(ply("ascii", vertexHeader(3) + faceHeader(1), body)), NStatusOk) << c.what;
        bool found = false;
        for (const NVertex& v : mesh().vert)
            found =
                found || (!v.IsD() && v.cP()[1] == 0 && v.cP()[2] == 0 && v.cP()[0] == c.expected);
        EXPECT_TRUE(found) << c.what;
    }
}

TEST_F(PlyLoadingTest, AnIntensityThatIsNotANumberIsBlack) {
    // The 2.0 tests the upper end as well: an intensity above 1 is held to white instead of
    // wrapping round.
    ASSERT_EQ(load(ply("ascii", vertexHeader(3, "property float intensity\n"),
                       "0 0 0 nan\n1 0 0 2.0\n0 1 0 0.5\n")),
              NStatusOk);
    EXPECT_EQ(mesh().vert[0].cC(), vcg::Color4b(0, 0, 0, 255));
    EXPECT_EQ(mesh().vert[1].cC(), vcg::Color4b(255, 255, 255, 255));
}

TEST_F(PlyLoadingTest, BothByteOrdersGiveTheSamePositions) {
    // Counts alone would not reveal swapped bytes in the coordinates. The float 1.0 is 3f 80 00 00
    // in big-endian order, and read the wrong way round it is a tiny number near 0, so the box
    // would shrink to almost a point.
    ASSERT_EQ(load(binarySquare(true)), NStatusOk);
    EXPECT_EQ(mesh().bbox.min, vcg::Point3f(0, 0, 0));
    EXPECT_EQ(mesh().bbox.max, vcg::Point3f(1, 1, 0));
}

// Coordinates, list counts and corner indices of every scalar type, in
// both binary byte orders and in text, give the same unit square (doubles
// in big-endian order reached the library's unfinished byte swap: an
// assertion, or one vertex and no faces in a release build).
TEST_F(PlyLoadingTest, EveryScalarTypeInEveryFormGivesTheSameSquare) {
    const char* const coordinateTypes[] = {"char",  "uchar",  "short", "ushort", "int",    "uint",
                                           "float", "double", "int8",  "uint16", "float64"};
    const char* const listTypes[][2] = {
        {"uchar", "int"},  {"int", "uint"},     {"uint", "uint"},    {"ushort", "int"},
        {"char", "short"}, {"uint8", "uint32"}, {"short", "ushort"}, {"uchar", "double"}};
    const double square[4][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    const int faces[2][3] = {{0, 1, 2}, {0, 2, 3}};
    for (const char* coordinate : coordinateTypes)
        for (const auto& list : listTypes)
            for (const char* format : {"ascii", "binary_little_endian", "binary_big_endian"}) {
                const std::string type = coordinate;
                const std::string header = "element vertex 4\nproperty " + type + " x\nproperty " +
                                           type + " y\nproperty " + type + " z\n" +
                                           faceHeader(2, std::string("list ") + list[0] + " " +
                                                             list[1] + " vertex_indices");
                std::string body;
                if (std::string(format) == "ascii") {
                    for (const auto& p : square)
                        body += std::to_string(int(p[0])) + " " + std::to_string(int(p[1])) + " " +
                                std::to_string(int(p[2])) + "\n";
                    for (const auto& f : faces)
                        body += "3 " + std::to_string(f[0]) + " " + std::to_string(f[1]) + " " +
                                std::to_string(f[2]) + "\n";
                } else {
                    Bytes b(std::string(format) == "binary_big_endian");
                    for (const auto& p : square)
                        b.as(type, p[0]).as(type, p[1]).as(type, p[2]);
                    for (const auto& f : faces)
                        b.as(list[0], 3).as(list[1], f[0]).as(list[1], f[1]).as(list[1], f[2]);
                    body = b.str();
                }
                const std::string what = type + ", list " + list[0] + " " + list[1] + ", " + format;
                ASSERT_EQ(load(ply(format, header, body)), NStatusOk) << what;
                EXPECT_EQ(mesh().vn, 4) << what;
                EXPECT_EQ(mesh().fn, 2) << what;
                EXPECT_EQ(mesh().bbox.min, vcg::Point3f(0, 0, 0)) << what;
                EXPECT_EQ(mesh().bbox.max, vcg::Point3f(1, 1, 0)) << what;
            }
}

// Files the library's importer could not read soundly (its fixed corner,
// skip and header line buffers, its one-byte list counts) and that other
// readers take: each is read whole. A face of fewer than three corners is
// dropped as degenerate, counted as such, and the rest of the file read.
TEST_F(PlyLoadingTest, FilesBeyondTheLibrarysBuffersAreReadWhole) {
    const std::string v3 = "0 0 0\n1 0 0\n0 1 0\n";
    std::string longList = "300";
    for (int i = 0; i < 300; ++i)
        longList += " " + std::to_string(i % 3);
    std::string corners256 = "256";
    for (int i = 0; i < 256; ++i)
        corners256 += " " + std::to_string(i);
    std::string ring;
    for (int i = 0; i < 256; ++i)
        ring += std::to_string(std::cos(i * 0.0245)) + " " + std::to_string(std::sin(i * 0.0245)) +
                " 0\n";
    std::string longSkip = "100";
    for (int i = 0; i < 100; ++i)
        longSkip += " 1";
    Bytes bigSkip(false);
    bigSkip.vertex(0, 0, 0).put(uint8_t(200));
    for (int i = 0; i < 200; ++i)
        bigSkip.put(double(1));
    // A face list of 255 doubles: the importer's skip of it ran over its
    // stack (a file renamed into place after the check was imported
    // unchecked).
    Bytes doubles(false);
    doubles.vertex(0, 0, 0).vertex(1, 0, 0).vertex(0, 1, 0).put(uint8_t(255));
    for (int i = 0; i < 255; ++i)
        doubles.put(double(i % 3));
    Bytes intCount(false);
    intCount.vertex(0, 0, 0).vertex(1, 0, 0).vertex(1, 1, 0).vertex(0, 1, 0);
    intCount.put(int32_t(4)).put(uint32_t(0)).put(uint32_t(1)).put(uint32_t(2)).put(uint32_t(3));
    struct Case {
        const char* what;
        std::string bytes;
        int vn, fn, dropped;
    };
    const Case cases[] = {
        {"a face of two corners among others",
         ply("ascii", vertexHeader(3) + faceHeader(3), v3 + "3 0 1 2\n2 0 1\n3 2 1 0\n"), 3, 2, 1},
        {"faces of none and one corner",
         ply("ascii", vertexHeader(3) + faceHeader(3), v3 + "0\n1 2\n3 0 1 2\n"), 3, 1, 2},
        {"an empty range grid",
         "ply\nformat ascii 1.0\ncomment num_cols 2\ncomment num_rows 2\n" + vertexHeader(3) +
             "element range_grid 0\nproperty list uchar int "
             "vertex_indices\nend_header\n" +
             v3,
         3, 0, 0},
        {"a binary list skipped with a two-byte count",
         ply("binary_little_endian", vertexHeader(1, "property list short double extra\n"),
             Bytes(false).vertex(0, 0, 0).put(int16_t(1)).put(double(1)).str()),
         1, 0, 0},
        {"300 corners",
         ply("ascii", vertexHeader(3) + faceHeader(1, "list int int vertex_indices"),
             v3 + longList + "\n"),
         3, 100, 198},
        {"a polygon of 256 corners",
         ply("ascii", vertexHeader(256) + faceHeader(1, "list ushort int vertex_indices"),
             ring + corners256 + "\n"),
         256, 254, 0},
        {"a long list of a property not read",
         ply("ascii", vertexHeader(3) + faceHeader(1) + "property list int float texcoord\n",
             v3 + "3 0 1 2 " + longSkip + "\n"),
         3, 1, 0},
        {"a skipped list wider than the importer's skip buffer",
         ply("binary_little_endian", vertexHeader(1, "property list uchar double extra\n"),
             bigSkip.str()),
         1, 0, 0},
        {"a corner list of 255 doubles",
         ply("binary_little_endian",
             vertexHeader(3) + faceHeader(1, "list uchar double vertex_indices"), doubles.str()),
         3, 85, 168},
        {"a uint index list with an int count",
         ply("binary_little_endian",
             vertexHeader(4) + faceHeader(1, "list int uint vertex_indices"), intCount.str()),
         4, 2, 0},
        {"edges beside the faces",
         ply("ascii", vertexHeader(3) + faceHeader(1) + "element edge 1\nproperty int vertex1\n",
             v3 + "3 0 1 2\n0\n"),
         3, 1, 0},
        {"an element of no properties counted in billions",
         ply("ascii", "element nothing 2000000000\n" + vertexHeader(3), v3), 3, 0, 0},
        {"a texture comment longer than the importer's name buffer",
         ply("ascii", "comment TextureFile " + std::string(300, 'a') + "\n" + vertexHeader(3), v3),
         3, 0, 0},
        {"a comment of 600 bytes",
         ply("ascii", "comment " + std::string(600, 'a') + "\n" + vertexHeader(3), v3), 3, 0, 0},
        {"header lines without the comment keyword",
         ply("ascii", "Created by an old exporter\n" + vertexHeader(3) + "made on a Tuesday\n", v3),
         3, 0, 0},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(load(c.bytes), NStatusOk) << c.what;
        EXPECT_EQ(mesh().vn, c.vn) << c.what;
        EXPECT_EQ(mesh().fn, c.fn) << c.what;
        EXPECT_EQ(int(mesh().face.size()) - mesh().fn, c.dropped) << c.what;
    }
}

TEST_F(PlyLoadingTest, VariantsNotReadSaySo) {
    const std::string v3 = "0 0 0\n1 0 0\n0 1 0\n";
    const std::pair<const char*, std::string> cases[] = {
        {"triangle strips",
         ply("ascii",
             vertexHeader(3) + "element tristrips 1\nproperty list int int vertex_indices\n",
             v3 + "3 0 1 2\n")},
        {"a range grid", ply("ascii",
                             vertexHeader(3) + "element range_grid 1\nproperty list uchar int "
                                               "vertex_indices\n",
                             v3 + "1 0\n")},
        {"another version", "ply\nformat ascii 2.0\n" + vertexHeader(3) + "end_header\n" + v3},
    };
    for (const auto& c : cases)
        EXPECT_EQ(load(c.second), NStatusNotSupported) << c.first;
}

TEST_F(PlyLoadingTest, DamagedAndHostileFilesAreRefused) {
    const std::string v3 = "0 0 0\n1 0 0\n0 1 0\n";
    struct Case {
        const char* what;
        std::string bytes;
        int status;
    };
    const Case cases[] = {
        {"2^31 - 1 vertices promised in a small file",
         ply("ascii", vertexHeader(2147483647), "0 0 0\n"), NStatusDamaged},
        {"a count beyond int", ply("ascii", vertexHeader(0) + "element face 4294967296\n", ""),
         NStatusTooLarge},
        {"binary body cut short", binarySquare(false).substr(0, binarySquare(false).size() - 3),
         NStatusDamaged},
        {"no end_header", "ply\nformat ascii 1.0\n" + vertexHeader(3), NStatusDamaged},
        {"not ply", "plyx\nformat ascii 1.0\nend_header\n", NStatusDamaged},
        {"unknown format", "ply\nformat binary 1.0\nend_header\n", NStatusDamaged},
        {"property before any element", "ply\nformat ascii 1.0\nproperty float x\nend_header\n",
         NStatusDamaged},
        {"corner index past the vertices",
         ply("ascii", vertexHeader(3) + faceHeader(1), v3 + "3 0 1 3\n"), NStatusDamaged},
        {"fourth corner past the vertices",
         ply("ascii", vertexHeader(3) + faceHeader(1), v3 + "4 0 1 2 7\n"), NStatusDamaged},
        {"negative corner", ply("ascii", vertexHeader(3) + faceHeader(1), v3 + "3 0 -1 2\n"),
         NStatusDamaged},
        // The importer would read the second element's records into a face
        // it never filled (a fuzz finding).
        {"a second face element, after an empty one",
         ply("ascii", vertexHeader(3) + faceHeader(0) + faceHeader(1), v3 + "3 0 1 2\n"),
         NStatusDamaged},
        // The importer reads num_cols x num_rows range grid records whatever
        // the element's count (a fuzz finding: it overflowed a skip buffer).
        // The importer skips binary lists by a one-byte count whatever the
        // count's type, and reads on out of step (a fuzz finding).
        {"a second vertex element",
         ply("ascii", vertexHeader(3) + vertexHeader(1) + faceHeader(1), v3 + "0 0 1\n3 0 1 2\n"),
         NStatusDamaged},
        {"faces without corner indices",
         ply("ascii", vertexHeader(3) + "element face 1\nproperty int something\n", v3 + "5\n"),
         NStatusDamaged},
        {"faces before the vertices",
         ply("ascii", faceHeader(1) + vertexHeader(3), "3 0 1 2\n" + v3), NStatusDamaged},
        {"a word that is not a number", ply("ascii", vertexHeader(3), "0 0 0\n1 0 0\n0 1 zero\n"),
         NStatusDamaged},
        {"an index beyond int",
         ply("ascii", vertexHeader(3) + faceHeader(1), v3 + "3 0 1 99999999999\n"), NStatusDamaged},
        {"a non-finite coordinate", ply("ascii", vertexHeader(3), "0 0 0\n1 inf 0\n0 1 0\n"),
         NStatusDamaged},
        {"a double beyond float", ply("ascii", vertexHeader(3, ""), "0 0 0\n1 1e39 0\n0 1 0\n"),
         NStatusDamaged},
    };
    for (const Case& c : cases)
        EXPECT_EQ(load(c.bytes), c.status) << c.what;
}

} // namespace

namespace {

// The mesh as text: positions, then faces by vertex number.
std::string meshText(const Nemra& m) {
    std::string out;
    for (const NVertex& v : m.vert)
        if (!v.IsD())
            out += std::to_string(v.cP()[0]) + " " + std::to_string(v.cP()[1]) + " " +
                   std::to_string(v.cP()[2]) + "\n";
    for (const NFace& f : m.face)
        if (!f.IsD())
            out += std::to_string(f.cV(0) - m.vert.data()) + " " +
                   std::to_string(f.cV(1) - m.vert.data()) + " " +
                   std::to_string(f.cV(2) - m.vert.data()) + "\n";
    return out;
}

} // namespace

// Little-endian files of float positions and byte-counted corner lists are
// read whole records at a time; every such file, sound or damaged, gives
// what the same file in big-endian order gives, which is read value by
// value: the mesh, the status and the detail.
TEST(PlyBinaryRecords, LittleEndianGivesWhatBigEndianGives) {
    TempDir dir;
    const struct {
        const char* what;
        int vertices;                           // promised
        int written;                            // held
        std::vector<std::vector<double>> faces; // held
        int facesPromised;
        const char* extra; // more vertex properties
        const char* list;
    } cases[] = {
        {"triangles", 5, 5, {{0, 1, 2}, {2, 3, 4}, {4, 0, 1}}, 3, "", "uchar int"},
        {"unsigned indices", 5, 5, {{0, 1, 2}, {2, 3, 4}}, 2, "", "uchar uint"},
        {"quads and a pentagon fanned", 5, 5, {{0, 1, 2, 3}, {0, 1, 2, 3, 4}}, 2, "", "uchar int"},
        {"a face of two corners", 5, 5, {{0, 1, 2}, {3, 4}, {2, 3, 4}}, 3, "", "uchar int"},
        {"a face of none", 5, 5, {{0, 1, 2}, {}, {2, 3, 4}}, 3, "", "uchar int"},
        {"an index past the vertices", 5, 5, {{0, 1, 2}, {2, 3, 5}}, 2, "", "uchar int"},
        {"a negative index", 5, 5, {{0, 1, 2}, {2, -1, 4}}, 2, "", "uchar int"},
        {"an unsigned index past int", 5, 5, {{0, 1, 2}, {2, 3e9, 4}}, 2, "", "uchar uint"},
        {"faces cut short", 5, 5, {{0, 1, 2}, {2, 3, 4}}, 3, "", "uchar int"},
        {"vertices cut short", 5, 4, {}, 0, "", "uchar int"},
        {"more vertex properties",
         5,
         5,
         {{0, 1, 2}},
         1,
         "property uchar flags\nproperty double w\n",
         "uchar int"},
    };
    for (const auto& c : cases) {
        std::string results[2];
        for (const bool big : {false, true}) {
            Bytes b(big);
            for (int i = 0; i < c.written; ++i) {
                b.vertex(float(i) * 0.5f, float(i * i), -float(i) / 3.0f);
                if (*c.extra)
                    b.put(uint8_t(7)).put(double(i));
            }
            const std::string list = c.list;
            const std::string index = list.substr(list.find(' ') + 1);
            for (const auto& f : c.faces) {
                b.put(uint8_t(f.size()));
                for (const double k : f)
                    b.as(index, k);
            }
            std::string bytes =
                ply(big ? "binary_big_endian" : "binary_little_endian",
                    vertexHeader(c.vertices, c.extra) +
                        faceHeader(c.facesPromised, "list " + list + " vertex_indices"),
                    b.str());
            if (std::string(c.what) == "faces cut short")
                bytes.resize(bytes.size() - 2);
            const std::string path = dir.file("m.ply");
            writeFile(path, bytes);
            Nemra mesh;
            std::string detail;
            const int status = loadMesh(mesh, path.c_str(), &detail);
            results[big] = std::to_string(status) + " " + detail + "\n" + meshText(mesh);
        }
        EXPECT_EQ(results[false], results[true]) << c.what;
    }
}
