// Loading OFF files through NObject::load, and the library's OFF importer as
// the project's patches leave it: counts the file cannot hold are refused
// before anything is allocated (0400), and every corner index and colour
// map index is checked before use (0401), and colour components are kept to
// what the colour types convert (0402). Without the patches each hostile
// case below allocates what the header claims or reads outside the vertices.
#include <gtest/gtest.h>

#include <string>

#include "base/NStatus.h"
#include "LoadingTest.h"
#include "mesh/Nemra.h"
#include "scene/NObject.h"
#include "TestFiles.h"

#include <wrap/io_trimesh/import_off.h>

namespace {

using OffImporter = vcg::tri::io::ImporterOFF<Nemra>;

class OffLoadingTest : public LoadingTest {
protected:
    int load(const std::string& text) { return loadBytes(text, "m.off"); }
    int import(const std::string& text) {
        writeFile(dir.file("i.off"), text);
        Nemra m;
        int mask = 0;
        return OffImporter::Open(m, dir.file("i.off").c_str(), mask);
    }
};

const std::string kTriangle = "0 0 0\n1 0 0\n0 1 0\n";

TEST_F(OffLoadingTest, ValidFilesGiveTheirMesh) {
    struct Case {
        const char* what;
        std::string text;
        int vn, fn;
    };
    const Case cases[] = {
        {"tetrahedron",
         "OFF\n4 4 6\n0 0 0\n1 0 0\n0 1 0\n0 0 1\n3 0 2 1\n3 0 1 3\n3 0 3 2\n3 1 2 3\n", 4, 4},
        {"counts on the first line", "OFF 4 1 0\n0 0 0\n1 0 0\n1 1 0\n0 1 0\n4 0 1 2 3\n", 4, 2},
        {"comments, blank lines, CRLF",
         "OFF\r\n# a comment\r\n3 1 0\r\n0 0 0\r\n1 0 0\r\n0 1 0\r\n\r\n3 0 1 2\r\n", 3, 1},
        {"vertex colours",
         "COFF\n3 1 0\n0 0 0 255 0 0 255\n1 0 0 0 255 0 255\n0 1 0 0 0 255 255\n3 0 1 2\n", 3, 1},
        {"face colours", "OFF\n3 1 0\n" + kTriangle + "3 0 1 2 1.0 0.5 0.0\n", 3, 1},
        {"normals", "NOFF\n3 1 0\n0 0 0 0 0 1\n1 0 0 0 0 1\n0 1 0 0 0 1\n3 0 1 2\n", 3, 1},
        {"pentagon", "OFF\n5 1 0\n0 0 0\n2 0 0\n2 2 0\n1 3 0\n0 2 0\n5 0 1 2 3 4\n", 5, 3},
        {"vertices only", "OFF\n3 0 0\n" + kTriangle, 3, 0},
        {"a face across lines", "OFF\n4 1 0\n0 0 0 1 0 0\n1 1 0 0 1 0\n4 0 1\n2 3\n", 4, 2},
        {"colour map indices, one out of the map",
         "COFF\n3 1 0\n0 0 0 5\n1 0 0 7\n0 1 0 900\n3 0 1 2\n", 3, 1},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(load(c.text), NStatusOk) << c.what;
        EXPECT_EQ(mesh().vn, c.vn) << c.what;
        EXPECT_EQ(mesh().fn, c.fn) << c.what;
    }
}

TEST_F(OffLoadingTest, DamagedAndHostileFilesAreRefused) {
    const char* const cases[][2] = {
        {"2^31 - 1 vertices in a small file", "OFF\n2147483647 0 0\n0 0 0\n"},
        {"a negative count", "OFF\n-1 1 0\n0 0 0\n"},
        {"a count that is not a number", "OFF\nthree 1 0\n0 0 0\n"},
        {"missing counts", "OFF\n"},
        {"no OFF keyword", "3 1 0\n0 0 0\n1 0 0\n0 1 0\n3 0 1 2\n"},
        {"a corner past the vertices", "OFF\n3 1 0\n0 0 0\n1 0 0\n0 1 0\n3 0 1 3\n"},
        {"a polygon corner past the vertices", "OFF\n3 1 0\n0 0 0\n1 0 0\n0 1 0\n4 0 1 2 9\n"},
        {"a negative corner", "OFF\n3 1 0\n0 0 0\n1 0 0\n0 1 0\n3 0 -1 2\n"},
        {"a face of two corners", "OFF\n3 1 0\n0 0 0\n1 0 0\n0 1 0\n2 0 1\n"},
        {"a polygon of a billion corners", "OFF\n3 1 0\n0 0 0\n1 0 0\n0 1 0\n999999999 0 1 2\n"},
        {"faces missing", "OFF\n3 2 0\n0 0 0\n1 0 0\n0 1 0\n3 0 1 2\n"},
        {"the file ends inside the vertices", "OFF\n3 1 0\n0 0 0\n1 0 0\n"},
        {"a non-finite coordinate", "OFF\n3 1 0\n0 0 0\n1 nan 0\n0 1 0\n3 0 1 2\n"},
        {"a coordinate beyond float", "OFF\n3 1 0\n0 0 0\n1 1e39 0\n0 1 0\n3 0 1 2\n"},
        {"high dimension", "nOFF\n4\n3 1 0\n0 0 0 0\n1 0 0 0\n0 1 0 0\n3 0 1 2\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(load(c[1]), NStatusDamaged) << c[0];
}

TEST_F(OffLoadingTest, ImporterRefusesCountsTheFileCannotHold) {
    EXPECT_EQ(import("OFF\n100000000 0 0\n0 0 0\n"), OffImporter::InvalidFile);
    EXPECT_EQ(import("OFF\n3 100000000 0\n" + kTriangle + "3 0 1 2\n"), OffImporter::InvalidFile);
    EXPECT_EQ(import("OFF\n3 1 0\n" + kTriangle + "3 0 1 2\n"), OffImporter::NoError);
}

TEST_F(OffLoadingTest, ImporterChecksCornerIndicesBeforeUse) {
    EXPECT_EQ(import("OFF\n3 1 0\n" + kTriangle + "3 0 1 2\n"), OffImporter::NoError);
    EXPECT_EQ(import("OFF\n3 1 0\n" + kTriangle + "3 0 1 100000\n"), OffImporter::InvalidFile);
    EXPECT_EQ(import("OFF\n3 1 0\n" + kTriangle + "5 0 1 2 0 100000\n"), OffImporter::InvalidFile);
}

TEST_F(OffLoadingTest, ImporterKeepsColourComponentsInRange) {
    writeFile(dir.file("c.off"), "COFF\n3 1 0\n0 0 0 2.5 0.5 -1.0\n1 0 0 0.0 1e300 0.25\n"
                                 "0 1 0 0 0 0\n3 0 1 2\n");
    Nemra m;
    int mask = 0;
    ASSERT_EQ(OffImporter::Open(m, dir.file("c.off").c_str(), mask), OffImporter::NoError);
    EXPECT_EQ(m.vert[0].C(), vcg::Color4b(255, 127, 0, 255));
    EXPECT_EQ(m.vert[1].C(), vcg::Color4b(0, 255, 63, 255));
}

} // namespace
