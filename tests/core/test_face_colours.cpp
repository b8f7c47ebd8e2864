// The colours a file gives its faces: PLY face red/green/blue[/alpha] of
// bytes or of floating point, in ASCII and binary of both byte orders, and
// OFF face colours of integers or floats, drawn with File Colours on on
// every corner of the face; with them off, the very picture of the same mesh
// without colours. Hostile values (beyond the range, not a number, a colour
// map index the map does not have) are taken to defined colours.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "base/NStatus.h"
#include "formats/NMeshLoad.h"
#include "scene/NRenderMode.h"
#include "test_colour_fixture.h"

namespace {

// A square facing the eye, its left half red and its right half blue, as
// two triangles or as two quads (which the readers split into triangles).
enum class Shape { Triangles, Quads };

struct Face {
    std::vector<int> corners;
    bool red;
};

std::vector<std::array<float, 2>> shapeVertices(Shape s) {
    if (s == Shape::Triangles)
        return {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    return {{-1, -1}, {0, -1}, {1, -1}, {1, 1}, {0, 1}, {-1, 1}};
}

std::vector<Face> shapeFaces(Shape s) {
    if (s == Shape::Triangles)
        return {{{0, 1, 2}, false}, {{0, 2, 3}, true}};
    return {{{0, 1, 4, 5}, true}, {{1, 2, 3, 4}, false}};
}

enum class Form { PlyAscii, PlyLittle, PlyBig, OffInt, OffFloat };

struct Case {
    const char* name;
    Form form;
    Shape shape;
    bool floats;        // PLY: face colours of float 0..1 instead of uchar
    bool alpha;         // a fourth component
    bool vertexColours; // the vertices green as well: the faces' colours win
};

const Case kCases[] = {
    {"ascii uchar", Form::PlyAscii, Shape::Triangles, false, false, false},
    {"ascii float alpha", Form::PlyAscii, Shape::Quads, true, true, false},
    {"ascii with vertex colours", Form::PlyAscii, Shape::Triangles, false, false, true},
    {"binary little uchar quads", Form::PlyLittle, Shape::Quads, false, true, false},
    {"binary little float", Form::PlyLittle, Shape::Triangles, true, false, true},
    {"binary big float quads", Form::PlyBig, Shape::Quads, true, false, false},
    {"off integers", Form::OffInt, Shape::Triangles, false, false, false},
    {"off integers alpha quads", Form::OffInt, Shape::Quads, false, true, true},
    {"off floats", Form::OffFloat, Shape::Triangles, false, false, false},
    {"off floats alpha quads", Form::OffFloat, Shape::Quads, false, true, false},
};

bool isPly(Form f) {
    return f == Form::PlyAscii || f == Form::PlyLittle || f == Form::PlyBig;
}

// Binary values in either byte order.
class Bytes {
public:
    explicit Bytes(bool big) : m_bBig(big) {}
    template <class T> void put(T v) {
        unsigned char b[sizeof(T)];
        std::memcpy(b, &v, sizeof(T));
        for (size_t i = 0; i < sizeof(T); ++i)
            m_sBytes.push_back(char(b[m_bBig ? sizeof(T) - 1 - i : i]));
    }
    const std::string& str() const { return m_sBytes; }

private:
    bool m_bBig;
    std::string m_sBytes;
};

// The colour component k (red, green, blue, alpha) of a face: 1 or 0.
int faceComponent(const Face& f, int k) {
    return k == 3 || k == (f.red ? 0 : 2) ? 1 : 0;
}

// The text form of the vertices (each followed by the given colour, if any)
// and of the faces with their first components colour components, as floats
// or as bytes.
std::string textBody(Shape shape, const std::string& vertexColour, int components, bool floats) {
    std::string s;
    for (const auto& v : shapeVertices(shape))
        s += std::to_string(v[0]) + " " + std::to_string(v[1]) + " 0" + vertexColour + "\n";
    for (const Face& f : shapeFaces(shape)) {
        s += std::to_string(f.corners.size());
        for (int corner : f.corners)
            s += " " + std::to_string(corner);
        for (int k = 0; k < components; ++k) {
            const int on = faceComponent(f, k);
            s += floats ? (on ? " 1.0" : " 0.0") : (on ? " 255" : " 0");
        }
        s += "\n";
    }
    return s;
}

// The case's file; with coloured false, the same mesh without any colour.
std::string fileText(const Case& c, bool coloured) {
    const auto vertices = shapeVertices(c.shape);
    const auto faces = shapeFaces(c.shape);
    const bool vertexColours = coloured && c.vertexColours;
    const int components = coloured ? (c.alpha ? 4 : 3) : 0;
    if (!isPly(c.form))
        return (vertexColours ? "COFF\n" : "OFF\n") + std::to_string(vertices.size()) + " " +
               std::to_string(faces.size()) + " 0\n" +
               textBody(c.shape, vertexColours ? " 0 255 0 255" : "", components,
                        c.form == Form::OffFloat);
    const char* format = c.form == Form::PlyAscii    ? "ascii"
                         : c.form == Form::PlyLittle ? "binary_little_endian"
                                                     : "binary_big_endian";
    const char* type = c.floats ? "float" : "uchar";
    std::string s = std::string("ply\nformat ") + format + " 1.0\nelement vertex " +
                    std::to_string(vertices.size()) +
                    "\nproperty float x\nproperty float y\nproperty float z\n";
    if (vertexColours)
        s += "property uchar red\nproperty uchar green\nproperty uchar blue\n";
    s += "element face " + std::to_string(faces.size()) +
         "\nproperty list uchar int vertex_indices\n";
    const char* const names[] = {"red", "green", "blue", "alpha"};
    for (int k = 0; k < components; ++k)
        s += std::string("property ") + type + " " + names[k] + "\n";
    s += "end_header\n";
    if (c.form == Form::PlyAscii)
        return s + textBody(c.shape, vertexColours ? " 0 255 0" : "", components, c.floats);
    Bytes b(c.form == Form::PlyBig);
    for (const auto& v : vertices) {
        b.put(v[0]);
        b.put(v[1]);
        b.put(0.0f);
        if (vertexColours) {
            b.put(uint8_t(0));
            b.put(uint8_t(255));
            b.put(uint8_t(0));
        }
    }
    for (const Face& f : faces) {
        b.put(uint8_t(f.corners.size()));
        for (int corner : f.corners)
            b.put(int32_t(corner));
        for (int k = 0; k < components; ++k) {
            const int on = faceComponent(f, k);
            if (c.floats)
                b.put(on ? 1.0f : 0.0f);
            else
                b.put(uint8_t(on ? 255 : 0));
        }
    }
    return s + b.str();
}

class FaceColoursTest : public ColourSceneTest {
protected:
    int openCase(const Case& c, bool coloured) {
        return openText("square" + std::to_string(m_iFiles++) + (isPly(c.form) ? ".ply" : ".off"),
                        fileText(c, coloured));
    }
    // The pictures of Points, Flat, Smooth and Flat with edges.
    std::vector<std::vector<unsigned char>> pictures() {
        std::vector<std::vector<unsigned char>> out;
        for (int mode : {Points, Flat, Smooth}) {
            EXPECT_EQ(scene().renderMeshMode(mode), NStatusOk);
            frame();
            out.push_back(m_oPixels);
        }
        EXPECT_EQ(scene().setShowEdges(true), NStatusOk);
        frame();
        out.push_back(m_oPixels);
        EXPECT_EQ(scene().setShowEdges(false), NStatusOk);
        return out;
    }
};

} // namespace

TEST_F(FaceColoursTest, EachFaceIsDrawnInItsColourAndOffGivesThePictureWithoutColours) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(openCase(c, false), NStatusOk);
        EXPECT_FALSE(scene().m_oObject.m_oMesh.hasFileColours());
        const auto plain = pictures();

        ASSERT_EQ(openCase(c, true), NStatusOk);
        const Nemra& mesh = scene().m_oObject.m_oMesh;
        EXPECT_EQ(mesh.cornerColours.size(), 3 * mesh.face.size());
        EXPECT_EQ(mesh.fileColours, c.vertexColours);
        ASSERT_TRUE(scene().showsFileColours());
        expectRedLeftBlueRight();
        // Points draws the faces' corners, each in its face's colour:
        // nothing green of the vertices, nothing orange.
        expectRedAndBluePointsOnly();
        for (int mode : {Box, Wire}) {
            ASSERT_EQ(scene().renderMeshMode(mode), NStatusOk);
            EXPECT_EQ(scene().m_oObject.m_ucColours, nullptr) << "mode " << mode;
        }

        ASSERT_EQ(scene().setFileColours(false), NStatusOk);
        EXPECT_EQ(pictures(), plain);
        EXPECT_EQ(scene().m_oObject.m_ucColours, nullptr);
    }
}

// The clean-up's merge leaves faces with two corners at one position in
// place, deleted: the colours of the faces after them stay theirs.
TEST_F(FaceColoursTest, FacesTheCleanUpDropsTakeTheirColoursWithThem) {
    for (const char* ending : {".off", ".ply"}) {
        SCOPED_TRACE(ending);
        const std::string faces = "3 0 4 1 0 255 0\n3 0 1 2 0 0 255\n3 0 2 3 255 0 0\n";
        const std::string vertices = "-1 -1 0\n1 -1 0\n1 1 0\n-1 1 0\n-1 -1 0\n";
        const std::string text =
            std::string(ending) == ".off"
                ? "OFF\n5 3 0\n" + vertices + faces
                : "ply\nformat ascii 1.0\nelement vertex 5\nproperty float x\nproperty float y\n"
                  "property float z\nelement face 3\nproperty list uchar int vertex_indices\n"
                  "property uchar red\nproperty uchar green\nproperty uchar blue\nend_header\n" +
                      vertices + faces;
        ASSERT_EQ(openText(std::string("dropped") + ending, text), NStatusOk);
        const Nemra& mesh = scene().m_oObject.m_oMesh;
        ASSERT_EQ(mesh.fn, 2);
        ASSERT_EQ(mesh.face.size(), 3u);
        ASSERT_TRUE(mesh.face[0].IsD());
        expectRedLeftBlueRight();
        expectRedAndBluePointsOnly();
    }
}

namespace {

// The one face's corner colours a file of a single triangle gives.
struct HostileCase {
    const char* name;
    const char* ending;
    std::string text;
    std::array<int, 4> colour;
};

std::string plyTriangle(const std::string& colourProperties, const std::string& colourValues) {
    return "ply\nformat ascii 1.0\nelement vertex 3\nproperty float x\nproperty float y\n"
           "property float z\nelement face 1\nproperty list uchar int vertex_indices\n" +
           colourProperties + "end_header\n0 0 0\n1 0 0\n0 1 0\n3 0 1 2 " + colourValues + "\n";
}

std::string offTriangle(const std::string& colourValues) {
    return "OFF\n3 1 0\n0 0 0\n1 0 0\n0 1 0\n3 0 1 2 " + colourValues + "\n";
}

const char* const kFloatRgb = "property float red\nproperty float green\nproperty float blue\n";
const char* const kIntRgba =
    "property int red\nproperty int green\nproperty int blue\nproperty int alpha\n";

} // namespace

TEST(FaceColourValues, ValuesBeyondTheRangeOrNotNumbersAreTakenToTheNearestEnd) {
    const HostileCase cases[] = {
        {"ply floats beyond and below",
         "ply",
         plyTriangle(kFloatRgb, "2.5 -1 0.5"),
         {255, 0, 128, 255}},
        {"ply floats not numbers", "ply", plyTriangle(kFloatRgb, "nan inf -inf"), {0, 255, 0, 255}},
        {"ply ints beyond",
         "ply",
         plyTriangle(kIntRgba, "300 -5 2147483647 -2147483648"),
         {255, 0, 255, 0}},
        {"off ints beyond", "off", offTriangle("300 -5 99999999999999999999"), {255, 0, 255, 255}},
        {"off floats beyond, not a number",
         "off",
         offTriangle("1.0 nan 2.0 -1.0"),
         {255, 0, 255, 0}},
        // A colour map index the map lacks gives its first colour, white.
        {"off map index beyond", "off", offTriangle("100000"), {255, 255, 255, 255}},
        {"off map index negative", "off", offTriangle("-7"), {255, 255, 255, 255}},
    };
    TempDir dir;
    for (const HostileCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file(std::string("face.") + c.ending);
        writeFile(path, c.text);
        Nemra mesh;
        ASSERT_EQ(loadMesh(mesh, path.c_str()), NStatusOk);
        ASSERT_EQ(mesh.cornerColours.size(), 3u);
        for (const vcg::Color4b& corner : mesh.cornerColours)
            EXPECT_EQ((std::array<int, 4>{corner[0], corner[1], corner[2], corner[3]}), c.colour);
    }
}

TEST(FaceColourValues, OffFacesWithoutAColourAmongColouredOnesAreWhite) {
    TempDir dir;
    const std::string path = dir.file("some.off");
    writeFile(path, "OFF\n4 2 0\n0 0 0\n1 0 0\n0 1 0\n1 1 0\n3 0 1 2 255 0 0\n3 1 3 2\n");
    Nemra mesh;
    ASSERT_EQ(loadMesh(mesh, path.c_str()), NStatusOk);
    ASSERT_EQ(mesh.cornerColours.size(), 6u);
    EXPECT_EQ(mesh.cornerColours[0], vcg::Color4b(255, 0, 0, 255));
    EXPECT_EQ(mesh.cornerColours[5], vcg::Color4b(255, 255, 255, 255));
}
