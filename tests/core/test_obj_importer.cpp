// The mesh library's OBJ importer as the project's patches leave it, called
// directly with the mask that lets it decide from the file. Every case here
// is a fault of the unpatched importer: an assertion, a read or a write
// outside its buffers, a hang, or a wrong mesh.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "mesh/Nemra.h"

// <GL/gl.h> first, as the reader has it: polygons of five or more corners
// then go to the GLU tessellator.
#include <GL/gl.h>
#include <wrap/io_trimesh/import_obj.h>

#include "test_obj_support.h"
#include "TestFiles.h"

using objtest::circle;
using objtest::polygonObj;
using objtest::triangleObj;

namespace {

// Colour on vertices and faces, to see the colours the importer converts.
class CVertex;
class CFace;
struct CUsedTypes
    : public vcg::UsedTypes<vcg::Use<CVertex>::AsVertexType, vcg::Use<CFace>::AsFaceType> {};
class CVertex : public vcg::Vertex<CUsedTypes, vcg::vertex::Coord3f, vcg::vertex::BitFlags,
                                   vcg::vertex::Color4b> {};
class CFace : public vcg::Face<CUsedTypes, vcg::face::VertexRef, vcg::face::BitFlags,
                               vcg::face::Normal3f, vcg::face::Color4b> {};
class ColourMesh : public vcg::tri::TriMesh<std::vector<CVertex>, std::vector<CFace>> {};

// Positions and faces only: no normal, colour or texture coordinate anywhere.
class BVertex;
class BFace;
struct BUsedTypes
    : public vcg::UsedTypes<vcg::Use<BVertex>::AsVertexType, vcg::Use<BFace>::AsFaceType> {};
class BVertex : public vcg::Vertex<BUsedTypes, vcg::vertex::Coord3f, vcg::vertex::BitFlags> {};
class BFace : public vcg::Face<BUsedTypes, vcg::face::VertexRef, vcg::face::BitFlags> {};
class BareMesh : public vcg::tri::TriMesh<std::vector<BVertex>, std::vector<BFace>> {};

using ObjImporter = vcg::tri::io::ImporterOBJ<Nemra>;

// Open with mask 0 ("decide from the file") and zeroed counters. The mesh's
// destructor does not free the attributes the importer adds; drop them here.
template <class Mesh> int openObj(Mesh& m, const std::string& path) {
    typename vcg::tri::io::ImporterOBJ<Mesh>::Info info;
    info.mask = 0;
    info.numVertices = info.numEdges = info.numFaces = info.numTexCoords = info.numNormals = 0;
    const int rc = vcg::tri::io::ImporterOBJ<Mesh>::Open(m, path.c_str(), info);
    m.ClearAttributes();
    return rc;
}

template <class Mesh> std::vector<std::array<int, 3>> corners(const Mesh& m) {
    std::vector<std::array<int, 3>> out;
    for (const auto& f : m.face)
        out.push_back(
            {int(f.cV(0) - &m.vert[0]), int(f.cV(1) - &m.vert[0]), int(f.cV(2) - &m.vert[0])});
    return out;
}

bool critical(int rc) {
    return ObjImporter::ErrorCritical(rc);
}

class ObjImporterTest : public ::testing::Test {
protected:
    // Writes text as name in the test's folder and opens it into mesh.
    int open(const std::string& text, const std::string& name = "m.obj") {
        writeFile(dir.file(name), text);
        return openObj(mesh, dir.file(name));
    }

    TempDir dir;
    Nemra mesh;
};

TEST_F(ObjImporterTest, FacesOverTheFirstVertexAreKept) {
    EXPECT_EQ(open(triangleObj()), 0);
    EXPECT_EQ(corners(mesh), (std::vector<std::array<int, 3>>{{0, 1, 2}}));

    EXPECT_EQ(open("v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nf 1 2 3 4\n"), 0);
    EXPECT_EQ(corners(mesh), (std::vector<std::array<int, 3>>{{0, 1, 2}, {0, 2, 3}}));

    EXPECT_EQ(open(triangleObj("f -3 -2 -1\n")), 0);
    EXPECT_EQ(corners(mesh), (std::vector<std::array<int, 3>>{{0, 1, 2}}));
}

// Each index is checked against the vertices read so far before the
// importer looks up a position with it.
TEST_F(ObjImporterTest, VertexIndicesOutsideTheVerticesReadAreRefused) {
    const char* bad[] = {"0",           "5",          "-5",
                         "4294967297",  "4294967298", "-2147483648",
                         "-2147483649", "2147483648", "99999999999999999999",
                         "x",           "/1"};
    const std::string four = "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 1 1 0\n";
    for (const char* index : bad) {
        for (const std::string& face :
             {std::string("f 1 2 ") + index, std::string("f 1 2 3 4 ") + index,
              std::string("f ") + index + " 1 2"}) {
            const int rc = open(four + face + "\n");
            EXPECT_EQ(rc, ObjImporter::E_BAD_VERT_INDEX) << face;
        }
    }
    // A vertex defined after the face that names it.
    EXPECT_EQ(open("v 0 0 0\nv 1 0 0\nf 1 2 3\nv 0 1 0\n"), ObjImporter::E_BAD_VERT_INDEX);
    EXPECT_EQ(open(triangleObj("l 1 4\n")), ObjImporter::E_BAD_VERT_INDEX);
}

// The importer counts statements in a first pass over the lines and reads
// them in a second one that tokenizes: the two used to disagree.
TEST_F(ObjImporterTest, StatementsTheCountingPassSeesDifferentlyAreRead) {
    struct Case {
        const char* what;
        std::string text;
        int vn;
        size_t fn;
    };
    const Case cases[] = {
        {"indented vertex", "v 0 0 0\nv 1 0 0\n  v 0 1 0\nf 1 2 3\n", 3, 1},
        {"every vertex indented", "\tv 0 0 0\n v 1 0 0\n  v 0 1 0\n\tf 1 2 3\n", 3, 1},
        {"bare f", triangleObj("f\nf 1 2 3\n"), 3, 1},
        {"face of two corners", triangleObj("f 1 2\nf 1 2 3\n"), 3, 1},
        {"word starting with f", triangleObj("fo 1 2 3\nf 1 2 3\n"), 3, 1},
        {"vertex joined to a comment", triangleObj("# note \\\nv 5 5 5\nf 1 2 3\n"), 3, 1},
        {"face continued on the next line", triangleObj("f 1 2 \\\n3\n"), 3, 1},
        {"vertex continued on the next line", "v 0 0 \\\n0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n", 3, 1},
        {"vertices only", "v 0 0 0\nv 1 0 0\n", 2, 0},
    };
    for (const Case& c : cases) {
        const int rc = open(c.text);
        EXPECT_FALSE(critical(rc)) << c.what;
        EXPECT_EQ(mesh.vn, c.vn) << c.what;
        // No vertex is left without the position the file gave it.
        EXPECT_EQ(mesh.vert.size(), size_t(c.vn)) << c.what;
        EXPECT_EQ(mesh.face.size(), c.fn) << c.what;
        for (int i = 0; i < mesh.vn && i < 3; ++i)
            EXPECT_EQ(mesh.vert[i].cP(), vcg::Point3f(i == 1, i == 2, 0)) << c.what;
    }
    EXPECT_EQ(open("# nothing\n"), ObjImporter::E_NO_VERTEX);
    EXPECT_TRUE(critical(open("# no vertex\nf 1 2 3\n")));
}

TEST_F(ObjImporterTest, PerVertexTextureCoordinatesNormalsAndLinesAreSkipped) {
    const std::string text = triangleObj("vt 0 0\nvt 1 0\nvt 0 1\nvn 0 0 1\nvn 0 0 1\nvn 0 0 1\n"
                                         "l 1 2\nl -1 -2\nf 1/1/1 2/2/2 3/3/3\n");
    EXPECT_EQ(open(text), 0);
    EXPECT_EQ(corners(mesh), (std::vector<std::array<int, 3>>{{0, 1, 2}}));
    EXPECT_EQ(mesh.en, 0);

    BareMesh bare;
    writeFile(dir.file("b.obj"), text);
    EXPECT_EQ(openObj(bare, dir.file("b.obj")), 0);
    EXPECT_EQ(bare.fn, 1);
}

TEST_F(ObjImporterTest, NonFiniteCoordinatesAreRefused) {
    for (const char* c : {"nan", "-nan", "NAN", "inf", "-inf", "infinity", "1e39", "-1e39"}) {
        EXPECT_EQ(open(std::string("v 0 0 0\nv 1 ") + c + " 0\nv 0 1 0\nf 1 2 3\n"),
                  ObjImporter::E_BAD_VERTEX_STATEMENT)
            << c;
    }
    EXPECT_EQ(open("v 0 0 0\nv 1 3.4e38 0\nv 0 1 0\nf 1 2 3\n"), 0);

    // The tessellator crashes on NaN corners: they must not get that far.
    std::vector<vcg::Point3f> p = circle(2000);
    std::string text = polygonObj(p);
    text.replace(0, text.find('\n'), "v nan nan nan");
    EXPECT_EQ(open(text), ObjImporter::E_BAD_VERTEX_STATEMENT);
}

// Up to a bound the tessellator splits polygons; beyond it only a fan around
// the first corner is used, and only where it is exact.
TEST_F(ObjImporterTest, PolygonsBeyondTheTessellatorsBoundAreFannedOrRefused) {
    // Star-shaped from the first corner (the origin) though not convex.
    std::vector<vcg::Point3f> wiggly{vcg::Point3f(0, 0, 0)};
    for (int i = 0; i < 4999; ++i) {
        const double a = M_PI / 2 * i / 4998, r = i % 2 ? 1.0 : 0.8;
        wiggly.emplace_back(float(r * std::cos(a)), float(r * std::sin(a)), 0.0f);
    }
    struct Case {
        const char* what;
        std::vector<vcg::Point3f> corners;
        bool fan;
    };
    const Case cases[] = {
        {"convex, 5000 corners", circle(5000), true},
        {"convex, 100000 corners", circle(100000), true},
        {"convex, upright",
         [] {
             std::vector<vcg::Point3f> p = circle(3000);
             for (vcg::Point3f& c : p)
                 c = vcg::Point3f(c[2], c[1], c[0]);
             return p;
         }(),
         true},
        {"wiggly fan from the first corner", wiggly, true},
        {"star, 20000 corners", circle(20000, true), false},
        {"star, 1025 corners", circle(1025, true), false},
    };
    for (const Case& c : cases) {
        const int n = int(c.corners.size());
        const int rc = open(polygonObj(c.corners));
        if (!c.fan) {
            EXPECT_TRUE(critical(rc)) << c.what;
            continue;
        }
        ASSERT_EQ(rc, 0) << c.what;
        const std::vector<std::array<int, 3>> faces = corners(mesh);
        ASSERT_EQ(faces.size(), size_t(n - 2)) << c.what;
        for (int i = 0; i < n - 2; ++i)
            ASSERT_EQ(faces[i], (std::array<int, 3>{0, i + 1, i + 2})) << c.what;
    }

    // Within the bound a concave polygon still goes to the tessellator.
    EXPECT_EQ(open(polygonObj(circle(1024, true))), 0);
    EXPECT_EQ(mesh.fn, 1022);
}

TEST_F(ObjImporterTest, ContinuedLinesOfCrlfFilesKeepTheirCharacters) {
    EXPECT_EQ(open("v 0 0 0\r\nv 1 0 0\r\nv 1 1 0\r\nv 0 1 0\r\nf 1 2 3 \\\r\n4\r\n"), 0);
    EXPECT_EQ(corners(mesh), (std::vector<std::array<int, 3>>{{0, 1, 2}, {0, 2, 3}}));
    // A backslash as the last character of the file.
    EXPECT_FALSE(critical(open(triangleObj("f 1 2 3\nf 1 2 \\"))));
    EXPECT_EQ(mesh.fn, 1);
}

// ZBrush keeps vertex colours in "#MRGB" comments, eight hex digits each.
TEST_F(ObjImporterTest, ZBrushColoursApplyOnlyAsFarAsTheyGo) {
    EXPECT_EQ(open("#MRGB ff112233\n" + triangleObj()), 0);
    EXPECT_EQ(mesh.vert[0].cC(), vcg::Color4b(0x11, 0x22, 0x33, 255));
    EXPECT_EQ(mesh.vert[1].cC(), vcg::Color4b(255, 255, 255, 255));

    BareMesh bare;
    writeFile(dir.file("b.obj"), "#MRGB ff112233ff445566ff778899\n" + triangleObj());
    EXPECT_EQ(openObj(bare, dir.file("b.obj")), 0);
}

TEST_F(ObjImporterTest, ColoursOutOfRangeAreClamped) {
    // Within the range, the nearest byte: 0.5 is 127.5, so 128.
    writeFile(dir.file("c.mtl"), "newmtl hot\nKd 2 -1 0.5\nd 3\n");
    writeFile(dir.file("c.obj"), "mtllib c.mtl\nv 0 0 0 300 128 -5\nv 1 0 0\nv 0 1 0\n"
                                 "usemtl hot\nf 1 2 3\n");
    ColourMesh m;
    ASSERT_EQ(openObj(m, dir.file("c.obj")), 0);
    EXPECT_EQ(m.vert[0].cC(), vcg::Color4b(255, 128, 0, 1));
    ASSERT_EQ(m.fn, 1);
    EXPECT_EQ(m.face[0].cC(), vcg::Color4b(255, 0, 128, 255));
}

// A material library is looked for beside the OBJ file, and only a regular
// file of a plausible size is read.
TEST_F(ObjImporterTest, MaterialLibraries) {
    ASSERT_EQ(mkdir(dir.file("sub").c_str(), 0700), 0);
    ASSERT_EQ(mkdir(dir.file("sub/folder.mtl").c_str(), 0700), 0);
    ASSERT_EQ(mkfifo(dir.file("sub/pipe.mtl").c_str(), 0600), 0);
    writeFile(dir.file("sub/lib.mtl"), "newmtl red\nKd 1 0 0\nmap_Kd red.png\n");
    writeFile(dir.file("lib.mtl"), "newmtl red\nmap_Kd wrong-folder.png\n");
    writeFile(dir.file("sub/empty.mtl"), "");

    struct Case {
        std::string library;
        int rc;
    };
    const Case cases[] = {
        {"lib.mtl", 0},
        {dir.file("sub/lib.mtl"), 0},
        {"missing.mtl", ObjImporter::E_MATERIAL_FILE_NOT_FOUND},
        {"folder.mtl", ObjImporter::E_MATERIAL_FILE_NOT_FOUND},
        {"pipe.mtl", ObjImporter::E_MATERIAL_FILE_NOT_FOUND},
        {"empty.mtl", ObjImporter::E_MATERIAL_FILE_NOT_FOUND},
        {"/dev/zero", ObjImporter::E_MATERIAL_FILE_NOT_FOUND},
        {"/dev/null", ObjImporter::E_MATERIAL_FILE_NOT_FOUND},
        {"/proc/self/mem", ObjImporter::E_MATERIAL_FILE_NOT_FOUND},
        {"/proc/self/fd", ObjImporter::E_MATERIAL_FILE_NOT_FOUND},
    };
    // The current folder holds a library of the same name: it must not be used.
    char* cwd = getcwd(nullptr, 0);
    ASSERT_EQ(chdir(dir.path().c_str()), 0);
    for (const Case& c : cases) {
        mesh.textures.clear();
        const int rc = open("mtllib " + c.library + "\n" + triangleObj(), "sub/m.obj");
        EXPECT_EQ(rc, c.rc) << c.library;
        EXPECT_EQ(mesh.fn, 1) << c.library;
        EXPECT_EQ(mesh.textures,
                  c.rc == 0 ? std::vector<std::string>{"red.png"} : std::vector<std::string>{})
            << c.library;
    }
    EXPECT_EQ(chdir(cwd), 0);
    free(cwd);
}

// A file can name its library on every line, or name itself as one; the
// sibling library of the same name is looked for again at every usemtl.
TEST_F(ObjImporterTest, EachMaterialLibraryIsReadOnceAndWithinABudget) {
    std::string text = triangleObj();
    for (int i = 0; i < 20000; ++i)
        text += "mtllib m.obj\nusemtl none\n";
    EXPECT_FALSE(critical(open(text)));
    EXPECT_EQ(mesh.fn, 1);

    // Three distinct libraries of 7 MiB each: the third is past the budget.
    for (const char* name : {"a", "b", "c"}) {
        std::string library = std::string("newmtl x\nmap_Kd ") + name + ".png\n";
        library.resize(7 << 20, '#'); // one long comment
        writeFile(dir.file(std::string(name) + ".mtl"), library);
    }
    mesh.textures.clear();
    EXPECT_EQ(open("mtllib a.mtl\nmtllib b.mtl\nmtllib c.mtl\n" + triangleObj()),
              ObjImporter::E_MATERIAL_FILE_NOT_FOUND);
    EXPECT_EQ(mesh.textures, (std::vector<std::string>{"a.png", "b.png"}));
}

TEST_F(ObjImporterTest, ManyMaterialAndTextureNamesLoadInLinearTime) {
    const int n = 100000;
    std::string library, uses;
    for (int i = 0; i < n; ++i) {
        library += "newmtl m" + std::to_string(i) + "\nmap_Kd t" + std::to_string(i) + ".png\n";
        uses += "usemtl m" + std::to_string(n - 1 - i) + "\n";
    }
    writeFile(dir.file("many.mtl"), library);
    EXPECT_EQ(open("mtllib many.mtl\n" + uses + triangleObj()), 0);
    ASSERT_EQ(mesh.textures.size(), size_t(n));
    EXPECT_EQ(mesh.textures[n - 1], "t" + std::to_string(n - 1) + ".png");
}

TEST_F(ObjImporterTest, MoreMaterialsThanAShortCounts) {
    std::string library;
    for (int i = 0; i < 40000; ++i)
        library += "newmtl m" + std::to_string(i) + "\n";
    writeFile(dir.file("many.mtl"), library + "Kd 0 1 0\n");
    EXPECT_EQ(open("mtllib many.mtl\nusemtl m39999\n" + triangleObj()), 0);
    EXPECT_EQ(mesh.fn, 1);
}

// The sibling library's name replaces the last four characters of the
// file's name; a name as short as "obj" has none to replace.
TEST_F(ObjImporterTest, ShortFileNameWithAMaterialInUse) {
    writeFile(dir.file("obj"), triangleObj("usemtl a\nf 1 2 3\n"));
    char* cwd = getcwd(nullptr, 0);
    ASSERT_EQ(chdir(dir.path().c_str()), 0);
    EXPECT_EQ(openObj(mesh, "obj"), ObjImporter::E_MATERIAL_NOT_FOUND);
    EXPECT_EQ(mesh.fn, 1);
    EXPECT_EQ(chdir(cwd), 0);
    free(cwd);
}

// A read error sets neither the end-of-file state nor ends the stream.
TEST_F(ObjImporterTest, ReadErrorsEndTheRead) {
    EXPECT_TRUE(critical(openObj(mesh, dir.path())));
    EXPECT_TRUE(critical(openObj(mesh, "/proc/self/mem")));
}

} // namespace
