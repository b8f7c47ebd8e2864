// Loading OFF files through NObject::load: comments anywhere, every word a
// number where a number belongs, the header variants; and the library's OFF
// importer (no longer what the viewer reads with) as the project's patches
// leave it: counts the file cannot hold are refused
// before anything is allocated (0400), and every corner index and colour
// map index is checked before use (0401), and colour components are kept to
// what the colour types convert (0402). Without the patches each hostile
// case below allocates what the header claims or reads outside the vertices.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "base/NStatus.h"
#include "LoadingTest.h"
#include "mesh/Nemra.h"
#include "scene/NObject.h"
#include "TestFiles.h"

#include <wrap/io_trimesh/import_off.h>

namespace {

using OffImporter = vcg::tri::io::ImporterOFF<Nemra>;

// Cases reach the importer by two routes. load() gives the NStatus code that the application sees,
// while import() calls the library's Open() directly and gives its own code. The direct route
// shows that the importer refuses a file by itself, whatever load() would have said about it.
class OffLoadingTest : public LoadingTest {
protected:
    int load(const std::string& text) { return loadBytes(text, "m.off"); }
    // The mesh is local and is gone on return, so only the result code can be tested this way. A
    // test that looks at what was read must call Open() with a mesh of its own.
    int import(const std::string& text) {
        writeFile(dir.file("i.off"), text);
        Nemra m;
        int mask = 0;
        return OffImporter::Open(m, dir.file("i.off").c_str(), mask);
    }
};

// Ends in a newline so that face lines can be appended directly. Valid corner indices are 0 to 2.
const std::string kTriangle = "0 0 0\n1 0 0\n0 1 0\n";

TEST_F(OffLoadingTest, ValidFilesGiveTheirMesh) {
    struct Case {
        const char* what;
        std::string text;
        int vn, fn;
    };
    // fn counts triangles, not the faces of the file: a polygon of n corners adds n - 2, so a quad
    // gives 2 and the pentagon 3. The third header number, the edges, is 0 in files that do have
    // edges, and they must load all the same.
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
        // A failed load ends the test here, as the counts below would say nothing about the case.
        ASSERT_EQ(load(c.text), NStatusOk) << c.what;
        EXPECT_EQ(mesh().vn, c.vn) << c.what;
        EXPECT_EQ(mesh().fn, c.fn) << c.what;
    }
}

TEST_F(OffLoadingTest, DamagedAndHostileFilesAreRefused) {
    const std::pair<const char*, std::string> cases[] = {
        {"2^31 - 1 vertices in a small file", "OFF\n2147483647 0 0\n0 0 0\n"},
        {"a negative count", "OFF\n-1 1 0\n0 0 0\n"},
        {"a count that is not a number", "OFF\nthree 1 0\n0 0 0\n"},
        {"missing counts", "OFF\n"},
        {"no OFF keyword", "3 1 0\n0 0 0\n1 0 0\n0 1 0\n3 0 1 2\n"},
        {"a corner past the vertices", "OFF\n3 1 0\n0 0 0\n1 0 0\n0 1 0\n3 0 1 3\n"},
        {"a polygon corner past the vertices", "OFF\n3 1 0\n0 0 0\n1 0 0\n0 1 0\n4 0 1 2 9\n"},
        {"a negative corner", "OFF\n3 1 0\n0 0 0\n1 0 0\n0 1 0\n3 0 -1 2\n"},
        {"a polygon of a billion corners", "OFF\n3 1 0\n0 0 0\n1 0 0\n0 1 0\n999999999 0 1 2\n"},
        {"faces missing", "OFF\n3 2 0\n0 0 0\n1 0 0\n0 1 0\n3 0 1 2\n"},
        {"the file ends inside the vertices", "OFF\n3 1 0\n0 0 0\n1 0 0\n"},
        {"a non-finite coordinate", "OFF\n3 1 0\n0 0 0\n1 nan 0\n0 1 0\n3 0 1 2\n"},
        {"a coordinate beyond float", "OFF\n3 1 0\n0 0 0\n1 1e39 0\n0 1 0\n3 0 1 2\n"},
        {"a word that is not a number", "OFF\n3 1 0\n0 0 0\n1 abc 0\n0 1 0\n3 0 1 2\n"},
        {"a number with letters after it", "OFF\n3 1 0\n0 0 0\n0 1x 0\n0 1 0\n3 0 1 2\n"},
        {"a corner that is not a whole number", "OFF\n3 1 0\n0 0 0\n1 0 0\n0 1 0\n3 0 1 2.5\n"},
        {"a colour word that is not a number",
         "OFF\n3 1 0\n" + std::string(kTriangle) + "3 0 1 2 1.0 red 0.0\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(load(c.second), NStatusDamaged) << c.first;
}

// "#" starts a comment anywhere, to the end of its line: after the values
// of a vertex or a face, after a tab, on an indented line in the header,
// after the keyword. Taking only lines that begin with "#" as comments
// read the words of "0 0 0 # c" as numbers and gave another mesh.
TEST_F(OffLoadingTest, CommentsAnywhereGiveTheSameMesh) {
    const std::string plain =
        "OFF\n4 4 6\n0 0 0\n1 0 0\n0 1 0\n0 0 1\n3 0 2 1\n3 0 1 3\n3 0 3 2\n3 1 2 3\n";
    const std::pair<const char*, std::string> cases[] = {
        {"after a vertex", "OFF\n4 4 6\n0 0 0 # c\n1 0 0\n0 1 0\n0 0 1\n3 0 2 1\n3 0 1 "
                           "3\n3 0 3 2\n3 1 2 3\n"},
        {"after a tab", "OFF\n4 4 6\n0 0 0\t# c\n1 0 0\n0 1 0\n0 0 1\n3 0 2 1\n3 0 1 "
                        "3\n3 0 3 2\n3 1 2 3\n"},
        {"after a face", "OFF\n4 4 6\n0 0 0\n1 0 0\n0 1 0\n0 0 1\n3 0 2 1 # a face\n3 0 1 "
                         "3\n3 0 3 2#x\n3 1 2 3\n"},
        {"an indented comment line in the header",
         "OFF\n  # made by hand\n4 4 6\n0 0 0\n1 0 0\n0 1 0\n0 0 1\n3 0 2 1\n3 0 1 3\n3 0 "
         "3 2\n3 1 2 3\n"},
        {"after the keyword", "OFF # c\n4 4 6 # counts\n0 0 0\n1 0 0\n0 1 0\n0 0 1\n3 0 2 "
                              "1\n3 0 1 3\n3 0 3 2\n3 1 2 3\n"},
        {"homogeneous coordinates, divided through",
         "4OFF\n4 4 6\n0 0 0 2\n2 0 0 2\n0 0.5 0 0.5\n0 0 3 3\n3 0 2 1\n3 0 1 3\n3 0 3 "
         "2\n3 1 2 3\n"},
        {"dimension 3", "nOFF\n3\n4 4 6\n0 0 0\n1 0 0\n0 1 0\n0 0 1\n3 0 2 1\n3 0 1 3\n3 "
                        "0 3 2\n3 1 2 3\n"},
    };
    ASSERT_EQ(load(plain), NStatusOk);
    const auto box = mesh().bbox;
    for (const auto& c : cases) {
        ASSERT_EQ(load(c.second), NStatusOk) << c.first;
        EXPECT_EQ(mesh().vn, 4) << c.first;
        EXPECT_EQ(mesh().fn, 4) << c.first;
        EXPECT_EQ(mesh().bbox.min, box.min) << c.first;
        EXPECT_EQ(mesh().bbox.max, box.max) << c.first;
    }
}

// A face of fewer than three corners among others is dropped and counted
// as degenerate; the rest of the file is read (it refused the whole file).
TEST_F(OffLoadingTest, FacesOfFewerThanThreeCornersAreDropped) {
    ASSERT_EQ(load("OFF\n3 4 0\n" + std::string(kTriangle) + "3 0 1 2\n2 0 1\n1 2\n0\n"),
              NStatusOk);
    EXPECT_EQ(mesh().vn, 3);
    EXPECT_EQ(mesh().fn, 1);
    EXPECT_EQ(int(mesh().face.size()) - mesh().fn, 3);
}

TEST_F(OffLoadingTest, VariantsNotReadSaySo) {
    EXPECT_EQ(load("nOFF\n4\n3 1 0\n0 0 0 0\n1 0 0 0\n0 1 0 0\n3 0 1 2\n"), NStatusNotSupported);
    EXPECT_EQ(load("OFF BINARY\n"), NStatusNotSupported);
}

TEST_F(OffLoadingTest, ImporterRefusesCountsTheFileCannotHold) {
    // The whole file is 24 bytes, far too few for 100 million vertices.
    EXPECT_EQ(import("OFF\n100000000 0 0\n0 0 0\n"), OffImporter::InvalidFile);
    // The vertices are right here, so only the face count can cause the refusal.
    EXPECT_EQ(import("OFF\n3 100000000 0\n" + kTriangle + "3 0 1 2\n"), OffImporter::InvalidFile);
    EXPECT_EQ(import("OFF\n3 1 0\n" + kTriangle + "3 0 1 2\n"), OffImporter::NoError);
}

TEST_F(OffLoadingTest, ImporterChecksCornerIndicesBeforeUse) {
    EXPECT_EQ(import("OFF\n3 1 0\n" + kTriangle + "3 0 1 2\n"), OffImporter::NoError);
    EXPECT_EQ(import("OFF\n3 1 0\n" + kTriangle + "3 0 1 100000\n"), OffImporter::InvalidFile);
    // The first four corners are valid and only the last is not, so checking just the first
    // triangle's corners would let this face through.
    EXPECT_EQ(import("OFF\n3 1 0\n" + kTriangle + "5 0 1 2 0 100000\n"), OffImporter::InvalidFile);
}

TEST_F(OffLoadingTest, ImporterKeepsColourComponentsInRange) {
    // Components written as fractions are scaled by 255. The values outside 0 to 1 are the ones
    // under test, among them 1e300, which no integer type could take.
    writeFile(dir.file("c.off"), "COFF\n3 1 0\n0 0 0 2.5 0.5 -1.0\n1 0 0 0.0 1e300 0.25\n"
                                 "0 1 0 0 0 0\n3 0 1 2\n");
    Nemra m;
    int mask = 0;
    ASSERT_EQ(OffImporter::Open(m, dir.file("c.off").c_str(), mask), OffImporter::NoError);
    // 2.5 is held to 255, 0.5 gives 127.5 cut to 127, and -1.0 is held to 0. The file names no
    // alpha, which comes out as 255.
    EXPECT_EQ(m.vert[0].C(), vcg::Color4b(255, 127, 0, 255));
    EXPECT_EQ(m.vert[1].C(), vcg::Color4b(0, 255, 63, 255));
}

} // namespace
