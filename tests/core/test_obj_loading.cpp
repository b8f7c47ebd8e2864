// Loading OBJ files through NObject::load: a valid file gives exactly its
// mesh, a damaged or hostile one a non-zero result and an empty mesh, and no
// load hangs, keeps a file open or leaves the importer's attributes behind.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "base/NStatus.h"
#include "LoadingTest.h"
#include "scene/NObject.h"
#include "test_obj_support.h"
#include "TestFiles.h"

using objtest::circle;
using objtest::polygonObj;
using objtest::triangleObj;

namespace {

// The cross product of two edges is as long as twice the triangle's area, so three corners on a
// line give 0. The result is unsigned: a triangle folded the wrong way adds to a sum instead of
// cancelling.
double faceArea(const NFace& f) {
    const vcg::Point3f c = (f.cP(1) - f.cP(0)) ^ (f.cP(2) - f.cP(0));
    return 0.5 * std::sqrt(double(c.SquaredNorm()));
}

class ObjLoadingTest : public LoadingTest {
protected:
    // Tests below depend on the default name: one has the file name itself as its library, another
    // puts m.mtl beside it.
    int load(const std::string& text, const std::string& name = "m.obj") {
        return loadBytes(text, name);
    }
};

TEST_F(ObjLoadingTest, ValidFilesGiveTheirMesh) {
    struct Case {
        const char* what;
        std::string text;
        int vn, fn;
        vcg::Point3f min, max;
    };
    // The bounding box of the unit right triangle and of the unit square is the same, so most
    // cases share these two corners.
    const vcg::Point3f o(0, 0, 0), xy(1, 1, 0);
    // An unreferenced vertex still counts in vn and stretches the box, here to (5, 6, 7). In
    // "shared vertices stored twice" the second and fourth "v" lines are both (1, 0, 0); they are
    // merged, so five lines give four vertices.
    const Case cases[] = {
        {"triangle", triangleObj(), 3, 1, o, xy},
        {"quad", "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nf 1 2 3 4\n", 4, 2, o, xy},
        {"negative indices", triangleObj("f -3 -2 -1\n"), 3, 1, o, xy},
        {"unreferenced vertex", triangleObj("f 1 2 3\nv 5 6 7\n"), 4, 1, o, vcg::Point3f(5, 6, 7)},
        {"vertices only", "v 0 0 0\nv -1 2 3\n", 2, 0, vcg::Point3f(-1, 0, 0),
         vcg::Point3f(0, 2, 3)},
        {"indices with texture and normal", triangleObj("vt 0 0\nvn 0 0 1\nf 1/1/1 2/1/1 3//1\n"),
         3, 1, o, xy},
        {"CRLF, comments, indentation, continuation",
         "# a triangle\r\n  v 0 0 0\r\n\tv 1 0 0\r\nv 0 1 \\\r\n0\r\nf 1 2 3\r\n", 3, 1, o, xy},
        {"lines and groups", triangleObj("g part\no thing\ns 1\nl 1 2 3\nf 1 2 3\n"), 3, 1, o, xy},
        {"shared vertices stored twice",
         "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 1 0 0\nv 1 1 0\n"
         "f 1 2 3\nf 4 5 3\n",
         4, 2, o, xy},
        {"face of two corners skipped", triangleObj("f 1 2\nf 1 2 3\n"), 3, 1, o, xy},
        {"usemtl without a library", triangleObj("usemtl red\nf 1 2 3\n"), 3, 1, o, xy},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(load(c.text), NStatusOk) << c.what;
        EXPECT_EQ(mesh().vn, c.vn) << c.what;
        EXPECT_EQ(mesh().fn, c.fn) << c.what;
        EXPECT_EQ(mesh().bbox.min, c.min) << c.what;
        EXPECT_EQ(mesh().bbox.max, c.max) << c.what;
    }
}

// Colours and normals written in the file do not reach the mesh.
// The vertex colours are taken for File Colours; the file's normals are not:
// every normal is computed afresh.
TEST_F(ObjLoadingTest, PositionsFacesAndVertexColoursAreTakenNotNormals) {
    // The file's normals point along x while the winding of the face gives +z, so a normal taken
    // from the file would show. The fourth vertex belongs to no face.
    ASSERT_EQ(load("v 0 0 0 1 0 0\nv 1 0 0 0 1 0\nv 0 1 0 0 0 1\nv 9 9 9 1 1 1\n"
                   "vn 1 0 0\nvn 1 0 0\nvn 1 0 0\nvn 1 0 0\nf 1//1 2//2 3//3\n"),
              NStatusOk);
    EXPECT_TRUE(mesh().fileColours);
    const vcg::Color4b colours[3] = {vcg::Color4b(255, 0, 0, 255), vcg::Color4b(0, 255, 0, 255),
                                     vcg::Color4b(0, 0, 255, 255)};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(mesh().vert[i].cC(), colours[i]);
        EXPECT_EQ(mesh().vert[i].cN(), vcg::Point3f(0, 0, 1));
    }
    // No face adds to this vertex, so its normal stays zero although the file gives it (1, 0, 0).
    EXPECT_EQ(mesh().vert[3].cN(), vcg::Point3f(0, 0, 0));
}

// A concave hexagon (an L) that starts at the corner beside the notch: a fan
// from there would cross the notch and fold back over the polygon.
TEST_F(ObjLoadingTest, ConcavePolygonsAreTessellated) {
    ASSERT_EQ(load("v 2 1 0\nv 1 1 0\nv 1 2 0\nv 0 2 0\nv 0 0 0\nv 2 0 0\nf 1 2 3 4 5 6\n"),
              NStatusOk);
    // Splitting a polygon of n corners without adding vertices gives n - 2 triangles: 6 - 2 = 4.
    ASSERT_EQ(mesh().fn, 4);
    double area = 0;
    for (const NFace& f : mesh().face) {
        area += faceArea(f);
        // (the tessellator may leave a triangle of three corners on a line)
        if (faceArea(f) > 0) {
            EXPECT_EQ(f.cN(), vcg::Point3f(0, 0, 1));
        }
    }
    // The 2 by 2 square less the 1 by 1 notch is 3. A fan from (2, 1) would give 0.5 + 0.5 + 2 + 1
    // = 4, because its first triangle lies in the notch and its area is counted as positive.
    EXPECT_DOUBLE_EQ(area, 3.0);
}

TEST_F(ObjLoadingTest, LongPolygons) {
    // Neighbouring corners are about 2 * pi / 20000 = 0.0003 apart, so they stay distinct with the
    // six decimals polygonObj writes and none are merged.
    ASSERT_EQ(load(polygonObj(circle(20000))), NStatusOk);
    EXPECT_EQ(mesh().fn, 19998);
    EXPECT_EQ(mesh().vn, 20000);

    // With spikes the polygon is too long for the tessellator and a fan would be wrong. It is
    // reported as too large, not as damaged.
    EXPECT_EQ(load(polygonObj(circle(20000, true))), NStatusTooLarge);
}

TEST_F(ObjLoadingTest, DamagedFilesLeaveAnEmptyMesh) {
    struct Case {
        const char* what;
        std::string text;
    };
    const std::string four = "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 1 1 0\n";
    // 4294967297 is 2^32 + 1, which cut to 32 bits would pass for the valid index 1. 1e39 is above
    // the largest float, about 3.4e38. The garbage string needs its explicit length because it
    // contains zero bytes.
    const Case cases[] = {
        {"index 0", four + "f 0 1 2\n"},
        {"index past the end", four + "f 1 2 5\n"},
        {"negative index past the start", four + "f 1 2 -5\n"},
        {"index that wraps around in 32 bits", four + "f 1 2 4294967297\n"},
        {"smallest int", four + "f 1 2 -2147483648\n"},
        {"index not a number", four + "f 1 2 x\n"},
        {"bad index in a polygon", four + "f 1 2 3 4 9\n"},
        {"bad index in a line", four + "l 1 9\nf 1 2 3\n"},
        {"forward reference", "v 0 0 0\nv 1 0 0\nf 1 2 3\nv 0 1 0\n"},
        {"vertex of two coordinates", "v 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n"},
        {"NaN coordinate", "v nan 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n"},
        {"infinite coordinate", "v 0 0 0\nv 1 0 -inf\nv 0 1 0\nf 1 2 3\n"},
        {"coordinate beyond float", "v 0 0 0\nv 1e39 0 0\nv 0 1 0\nf 1 2 3\n"},
        {"no vertex", "# nothing here\n"},
        {"faces but no vertex", "f 1 2 3\n"},
        {"quad statement of three corners", triangleObj("q 0 1 2\n")},
        {"binary garbage", std::string("\x7f\x45\x4c\x46\x02\x01\x01\0\0\0", 10)},
    };
    for (const Case& c : cases) {
        // A good mesh is loaded first, so an empty mesh afterwards shows that the failed load
        // cleared it.
        ASSERT_EQ(load(triangleObj()), NStatusOk) << c.what;
        EXPECT_EQ(load(c.text), NStatusDamaged) << c.what;
        EXPECT_TRUE(mesh().vert.empty() && mesh().face.empty()) << c.what;
    }
}

TEST_F(ObjLoadingTest, FilesTooLargeForTheImportersCountersAreRefused) {
    // Sparse: no disk space is used, and nothing is read.
    writeFile(dir.file("big.obj"), triangleObj());
    // 2^31 + 16 is just past the largest 32-bit signed int. The cast comes before the shift
    // because 1 << 31 does not fit an int. The file still begins with a valid triangle, so its
    // size is what gets it refused.
    ASSERT_EQ(truncate(dir.file("big.obj").c_str(), (off_t(1) << 31) + 16), 0);
    EXPECT_EQ(object.load(dir.file("big.obj").c_str()), NStatusTooLarge);
    EXPECT_TRUE(mesh().vert.empty());
}

// Whatever the library line names, the mesh is the one of the file.
TEST_F(ObjLoadingTest, MaterialLibrariesDoNotChangeTheMesh) {
    ASSERT_EQ(mkdir(dir.file("folder.mtl").c_str(), 0700), 0);
    // Opening a pipe for reading normally blocks until a writer appears, and there is none here: a
    // load that tried it would hang.
    ASSERT_EQ(mkfifo(dir.file("pipe.mtl").c_str(), 0600), 0);
    writeFile(dir.file("good.mtl"), "newmtl red\nKd 1 0 0\nmap_Kd red.png\n");
    writeFile(dir.file("bad.mtl"), "newmtl\nKd 1\nmap_Kd\n");
    const char* libraries[] = {
        "good.mtl", "bad.mtl",   "missing.mtl", "folder.mtl",     "pipe.mtl",
        "m.obj",    "/dev/zero", "/dev/stdin",  "/proc/self/mem", "good.mtl good.mtl"};
    for (const char* library : libraries) {
        // "blue" is defined by no library and "red" not by all of them. Neither an unknown
        // material nor an unreadable library may turn into a load error.
        ASSERT_EQ(load(std::string("mtllib ") + library + "\n" +
                       triangleObj("usemtl red\nf 1 2 3\nusemtl blue\n")),
                  NStatusOk)
            << library;
        EXPECT_EQ(mesh().vn, 3) << library;
        EXPECT_EQ(mesh().fn, 1) << library;
        EXPECT_EQ(mesh().bbox.max, vcg::Point3f(1, 1, 0)) << library;
    }
}

// In a file of coloured vertices, a vertex without a colour of its own takes
// the colour of the material in use, which is in the library: such a file
// is read with its library.
TEST_F(ObjLoadingTest, AnUncolouredVertexTakesTheColourOfItsMaterial) {
    writeFile(dir.file("lib.mtl"), "newmtl blue\nKd 0 0 1\n");
    ASSERT_EQ(load("v 0 0 0 255 0 0\nmtllib lib.mtl\nv 1 0 0\nusemtl blue\nv 0 1 0\nf 1 2 3\n"),
              NStatusOk);
    ASSERT_TRUE(mesh().fileColours);
    const vcg::Color4b grey(vcg::Color4b::LightGray);
    const unsigned char expected[3][3] = {{255, 0, 0}, {grey[0], grey[1], grey[2]}, {0, 0, 255}};
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(mesh().vert[i].cC()[k], expected[i][k]) << i << " " << k;
}

TEST_F(ObjLoadingTest, TheImportersAttributesAreRemoved) {
    writeFile(dir.file("lib.mtl"), "newmtl red\nKd 1 0 0\n");
    // The second text fails on its two-coordinate vertex, so removal is checked on the error path
    // too; that is why the status of load is ignored.
    for (const std::string& text :
         {"mtllib lib.mtl\n" + triangleObj("usemtl red\nf 1 2 3\n"), std::string("v 0 0\n")}) {
        load(text);
        EXPECT_TRUE(mesh().mesh_attr.empty());
        EXPECT_TRUE(mesh().face_attr.empty());
        EXPECT_TRUE(mesh().vert_attr.empty());
    }
}

TEST_F(ObjLoadingTest, NoLoadKeepsAFileOpen) {
    ASSERT_EQ(mkdir(dir.file("folder.mtl").c_str(), 0700), 0);
    writeFile(dir.file("lib.mtl"), "newmtl red\n");
    writeFile(dir.file("m.mtl"), "newmtl red\n");
    const std::string texts[] = {
        triangleObj(),
        "mtllib lib.mtl\n" + triangleObj("usemtl red\nf 1 2 3\n"),
        "mtllib missing.mtl\nmtllib folder.mtl\n" + triangleObj("usemtl red\nf 1 2 3\n"),
        triangleObj("usemtl red\n"), // the library named after the file
        triangleObj("f 1 2 9\n"),
        "v nan 0 0\n",
        "# nothing\n",
        polygonObj(circle(2000, true)),
    };
    for (const std::string& text : texts) {
        // Counted afresh for each text, so a descriptor left open is blamed on the load that left
        // it.
        const int before = openDescriptors();
        load(text);
        EXPECT_EQ(openDescriptors(), before) << text.substr(0, 60);
    }
}

} // namespace

// The reader keeps a face's polygon and index lists from one face to the
// next: every face of a file with polygons of several sizes, in every index
// form, must give the triangles it gives when it is the only face.
TEST_F(ObjLoadingTest, EachFaceGivesItsOwnTrianglesWhateverCameBefore) {
    // Concave pentagon (tessellated), triangle, quad, hexagon, triangle.
    const std::vector<std::vector<vcg::Point3f>> polygons = {
        {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {2, 1, 0}, {0, 4, 0}},
        {{10, 0, 0}, {11, 0, 0}, {10, 1, 0}},
        {{20, 0, 0}, {21, 0, 0}, {21, 1, 0}, {20, 1, 0}},
        {{30, 0, 0}, {32, 0, 0}, {33, 1, 0}, {32, 2, 0}, {30, 2, 0}, {29, 1, 0}},
        {{40, 0, 1}, {41, 0, 1}, {40, 1, 1}},
    };
    const std::vector<std::string> forms = {"%d", "%d/%d", "%d//%d", "%d/%d/%d"};
    // The index is passed three times to suit the longest form; snprintf ignores the arguments a
    // shorter form does not use. One number serves all three because text() writes a "vt" and a
    // "vn" with each "v".
    auto corner = [&](const std::string& form, int i) {
        char text[64];
        std::snprintf(text, sizeof text, form.c_str(), i, i, i);
        return std::string(text);
    };
    auto text = [&](const std::vector<size_t>& which) {
        std::string out;
        for (size_t p : which)
            for (const vcg::Point3f& v : polygons[p])
                out += "v " + std::to_string(v[0]) + " " + std::to_string(v[1]) + " " +
                       std::to_string(v[2]) + "\nvt 0 0\nvn 0 0 1\n";
        // Runs on across the faces, since OBJ indices count from 1 through the whole file: the
        // pentagon takes 1 to 5, the triangle after it 6 to 8.
        int next = 1;
        for (size_t k = 0; k < which.size(); ++k) {
            out += "f";
            // The form follows the face's place in the file. Alone, a polygon is written as "%d";
            // in the full file the second to fourth take the other forms, so the comparison covers
            // those too.
            for (size_t c = 0; c < polygons[which[k]].size(); ++c)
                out += " " + corner(forms[k % forms.size()], next++);
            out += "\n";
        }
        return out;
    };
    using Triangles = std::vector<std::array<vcg::Point3f, 3>>;
    // Corner positions are compared, not vertex indices, which differ between a polygon loaded
    // alone and the same one later in a file.
    auto triangles = [&]() {
        Triangles out;
        for (const NFace& f : mesh().face)
            if (!f.IsD())
                out.push_back({f.cP(0), f.cP(1), f.cP(2)});
        return out;
    };
    Triangles alone;
    for (size_t p = 0; p < polygons.size(); ++p) {
        ASSERT_EQ(load(text({p})), NStatusOk) << p;
        const Triangles t = triangles();
        EXPECT_EQ(t.size(), polygons[p].size() - 2) << p;
        alone.insert(alone.end(), t.begin(), t.end());
    }
    // The five polygons give 3 + 1 + 2 + 4 + 1 = 11 triangles. They must match in order as well,
    // so faces have to stay in file order.
    ASSERT_EQ(load(text({0, 1, 2, 3, 4})), NStatusOk);
    EXPECT_EQ(triangles(), alone);
}
