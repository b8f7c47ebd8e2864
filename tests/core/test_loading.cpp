// Loading, whatever the format: the reader chosen by the path's ending, the
// clean-up that follows every read, and what a failed read leaves.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <string>
#include <vector>

#include "base/NPath.h"
#include "base/NStatus.h"
#include "formats/NFileTypes.h"
#include "formats/NStatusText.h"
#include "scene/NObject.h"
#include "ScratchFilesystem.h"
#include "TestFiles.h"

namespace {

// Deleted vertices stay in the vector with a flag set, so the live count comes from walking it and
// may be smaller than vert.size().
int liveVertices(const Nemra& m) {
    int n = 0;
    for (const NVertex& v : m.vert)
        n += !v.IsD();
    return n;
}

// Counted from the flags like the vertices, which gives a figure independent of the mesh's own fn
// counter.
int liveFaces(const Nemra& m) {
    int n = 0;
    for (const NFace& f : m.face)
        n += !f.IsD();
    return n;
}

// A zero vector gives exactly 0, which the checks below rely on when they compare a length with ==
// instead of a tolerance.
float length(const vcg::Point3f& p) {
    return std::sqrt(p.SquaredNorm());
}

// The invariants every load leaves, checked the long way round.
void expectInvariants(const Nemra& m) {
    // vn and fn are counters stored beside the vectors, so a deletion that sets the flag without
    // lowering the counter, or the reverse, shows up here.
    EXPECT_EQ(m.vn, liveVertices(m));
    EXPECT_EQ(m.fn, liveFaces(m));
    for (const NFace& f : m.face) {
        // A deleted face is no longer part of the mesh, so nothing is required of its corners or
        // its normal.
        if (f.IsD())
            continue;
        for (int j = 0; j < 3; ++j) {
            EXPECT_FALSE(f.cV(j)->IsD());
            // With (j + 1) % 3 the pairs are 0-1, 1-2 and 2-0, so no two corners may be the same
            // vertex. Pointers are compared here, not positions.
            EXPECT_NE(f.cV(j), f.cV((j + 1) % 3));
        }
        // ^ is the cross product: its length is twice the facet's area, and it is zero when the
        // corners lie on one line. The stored normal must then be zero too, and otherwise of unit
        // length; its direction is not compared.
        const vcg::Point3f n = (f.cP(1) - f.cP(0)) ^ (f.cP(2) - f.cP(0));
        if (n.SquaredNorm() > 0)
            EXPECT_NEAR(length(f.cN()), 1.0f, 1e-5);
        else
            EXPECT_EQ(length(f.cN()), 0.0f);
    }
    for (const NVertex& v : m.vert) {
        if (v.IsD())
            continue;
        // This covers vertices that no face uses as well. It proves that the box contains them,
        // not that it is tight, so tests that care about the exact box compare its min and max
        // themselves.
        EXPECT_TRUE(m.bbox.IsIn(v.cP()));
        const float l = length(v.cN());
        // Zero is allowed because a vertex may have no face left, or only faces without area, and
        // then there is no direction to normalise.
        EXPECT_TRUE(l == 0.0f || std::fabs(l - 1.0f) < 1e-5) << l;
    }
}

} // namespace

// Pins the starting values that the rest of the code builds on: no elements, null links, no flags
// and the library's default colours.
TEST(MeshModel, NewMeshAndElementsStartAsTheLibraryMakesThem) {
    NObject object;
    const Nemra& m = object.m_oMesh;
    EXPECT_EQ(m.vn, 0);
    EXPECT_EQ(m.fn, 0);
    EXPECT_TRUE(m.vert.empty());
    EXPECT_TRUE(m.face.empty());
    // A min above the max marks the box as empty. The test of failed loads expects these same two
    // corners after a refusal.
    EXPECT_EQ(m.bbox.min, vcg::Point3f(1, 1, 1));
    EXPECT_EQ(m.bbox.max, vcg::Point3f(-1, -1, -1));
    EXPECT_EQ(m.C(), vcg::Color4b(128, 128, 128, 255));

    NVertex v;
    EXPECT_EQ(v.Flags(), 0);
    EXPECT_EQ(v.C(), vcg::Color4b(255, 255, 255, 255));
    NFace f;
    EXPECT_EQ(f.Flags(), 0);
    for (int j = 0; j < 3; ++j) {
        // Corner and neighbour pointers must start null, so that a face not yet linked can be told
        // from one that is.
        EXPECT_EQ(f.V(j), nullptr);
        EXPECT_EQ(f.FFp(j), nullptr);
    }
}

TEST(PathEnding, ComparesTheLastLettersWithoutRegardToCase) {
    struct Case {
        const char* path;
        bool stl;
        bool obj;
    };
    // No dot is required, so "/tmp/mystl" and a bare "stl" match. "a.stl." fails because its last
    // three characters are "tl.", and "tl" and the empty path are shorter than the ending, so they
    // must give false without a read before their start.
    const Case cases[] = {
        {"/c/0.stl", true, false},  {"/c/0.STL", true, false},   {"/c/0.Stl", true, false},
        {"/c/0.obj", false, true},  {"/c/0.OBJ", false, true},   {"/tmp/mystl", true, false},
        {"a.obj.stl", true, false}, {"a.stl.obj", false, true},  {"a.stl.", false, false},
        {"model.st", false, false}, {"model.ply", false, false}, {"stl", true, false},
        {"tl", false, false},       {"", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pathEndsWith(c.path, "stl"), c.stl) << c.path;
        EXPECT_EQ(pathEndsWith(c.path, "obj"), c.obj) << c.path;
    }
}

// Twelve facets bring 36 corners, and merging equal positions leaves the cube's 8. The last name
// has no dot and must still reach the STL reader.
TEST(Loading, ClosedCubeMergesToEightVerticesInEveryEnding) {
    for (const char* name : {"cube.stl", "cube.STL", "cube.Stl", "cubestl"}) {
        TempDir dir;
        writeFile(dir.file(name), binaryStl(cubeTriangles()));
        NObject object;
        ASSERT_EQ(object.load(dir.file(name).c_str()), NStatusOk) << name;
        const Nemra& m = object.m_oMesh;
        // The corners are merged as they are read: no vertex is made only to
        // be deleted.
        EXPECT_EQ(m.vert.size(), 8u) << name;
        EXPECT_EQ(m.vn, 8) << name;
        EXPECT_EQ(m.fn, 12) << name;
        EXPECT_EQ(m.bbox.min, vcg::Point3f(-1, -1, -1));
        EXPECT_EQ(m.bbox.max, vcg::Point3f(1, 1, 1));
        expectInvariants(m);
    }
}

TEST(Loading, CleanUpCasesOfTwoFacets) {
    struct Case {
        const char* what;
        std::vector<Triangle> facets;
        int vn;
        int fn;
    };
    // Each case starts from six corners. Sharing an edge joins two pairs: 6 - 2 = 4. The facet
    // with equal corners is dropped but its two positions stay: 3 + 2 = 5 vertices, 1 face. -0.0
    // equals 0, so the origin and (1, 0, 0) are both shared: 4. The collinear facet shares the
    // origin, giving 5, and is kept because its corners differ.
    const Case cases[] = {
        {"sharing an edge",
         {Triangle{{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}}, Triangle{{{1, 0, 0}, {1, 1, 0}, {0, 1, 0}}}},
         4,
         2},
        {"one with two equal corners",
         {Triangle{{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}}, Triangle{{{3, 3, 3}, {3, 3, 3}, {4, 3, 3}}}},
         5,
         1},
        {"zero and minus zero",
         {Triangle{{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}},
          Triangle{{{-0.0f, 0, 0}, {0, -1, 0}, {1, 0, 0}}}},
         4,
         2},
        {"a collinear one",
         {Triangle{{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}}, Triangle{{{0, 0, 0}, {1, 1, 1}, {2, 2, 2}}}},
         5,
         2},
    };
    for (const Case& c : cases) {
        TempDir dir;
        writeFile(dir.file("m.stl"), binaryStl(c.facets));
        NObject object;
        ASSERT_EQ(object.load(dir.file("m.stl").c_str()), NStatusOk) << c.what;
        // The size and vn are held to the same number, so no vertex flagged as deleted may remain
        // in the vector, even where a face was dropped.
        EXPECT_EQ(object.m_oMesh.vert.size(), size_t(c.vn)) << c.what;
        EXPECT_EQ(object.m_oMesh.vn, c.vn) << c.what;
        EXPECT_EQ(object.m_oMesh.fn, c.fn) << c.what;
        expectInvariants(object.m_oMesh);
    }
}

// The second facet has two equal corners and goes away as a face, yet its vertex (9, 9, 9) remains
// and must still stretch the box.
TEST(Loading, DegenerateFacetsKeepTheirVerticesInTheBox) {
    TempDir dir;
    writeFile(dir.file("m.stl"), binaryStl({Triangle{{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}},
                                            Triangle{{{9, 9, 9}, {9, 9, 9}, {9, 8, 9}}}}));
    NObject object;
    ASSERT_EQ(object.load(dir.file("m.stl").c_str()), NStatusOk);
    EXPECT_EQ(object.m_oMesh.bbox.max, vcg::Point3f(9, 9, 9));
}

// The edges (1, 1, 1) and (2, 2, 2) are parallel, so their cross product is zero. Dividing by its
// length would give NaN, which the comparisons with zero would catch.
TEST(Loading, CollinearFacetHasZeroNormalAndAddsNothingToItsVertices) {
    TempDir dir;
    writeFile(dir.file("m.stl"), binaryStl({Triangle{{{0, 0, 0}, {1, 1, 1}, {2, 2, 2}}}}));
    NObject object;
    ASSERT_EQ(object.load(dir.file("m.stl").c_str()), NStatusOk);
    // An assertion that stops the test, because face[0] is read next and must exist.
    ASSERT_EQ(object.m_oMesh.fn, 1);
    EXPECT_EQ(object.m_oMesh.face[0].cN(), vcg::Point3f(0, 0, 0));
    for (const NVertex& v : object.m_oMesh.vert)
        EXPECT_EQ(v.cN(), vcg::Point3f(0, 0, 0));
}

TEST(Loading, VertexNormalsAreAreaWeighted) {
    // A big and a small facet meet at the origin at a right angle: the
    // shared vertex's normal leans towards the big one.
    TempDir dir;
    writeFile(dir.file("m.stl"), binaryStl({Triangle{{{0, 0, 0}, {4, 0, 0}, {0, 4, 0}}},
                                            Triangle{{{0, 0, 0}, {0, 1, 0}, {0, 0, 1}}}}));
    NObject object;
    ASSERT_EQ(object.load(dir.file("m.stl").c_str()), NStatusOk);
    for (const NVertex& v : object.m_oMesh.vert) {
        // The other vertices belong to a single facet and say nothing about weighting.
        if (v.IsD() || v.cP() != vcg::Point3f(0, 0, 0))
            continue;
        // The cross products are (0, 0, 16) and (1, 0, 0), twice the areas 8 and 0.5. Their sum
        // points the same way as (0.5, 0, 8). Without weighting, x and z would come out equal.
        const vcg::Point3f expected = vcg::Point3f(0.5f, 0, 8).Normalize();
        EXPECT_NEAR(v.cN()[0], expected[0], 1e-6);
        EXPECT_NEAR(v.cN()[2], expected[2], 1e-6);
    }
}

TEST(Loading, FailuresLeaveAnEmptyMeshWithTheEmptyBox) {
    TempDir dir;
    writeFile(dir.file("good.stl"), binaryStl(cubeTriangles()));
    writeFile(dir.file("empty.stl"), "");
    writeFile(dir.file("empty.obj"), "");
    // The content is a good STL, so the refusal of this file can come only from its ending.
    writeFile(dir.file("model.dae"), binaryStl(cubeTriangles()));
    writeFile(dir.file("empty.3mf"), "");
    ASSERT_EQ(mkdir(dir.file("folder.3mf").c_str(), 0700), 0);
    struct Case {
        std::string path;
        int status;
    };
    // The ending is judged first: the folder path with a trailing slash has no known one and is
    // "not a mesh path", while folder.3mf passes that step and is then reported as a folder.
    const Case cases[] = {
        {dir.file("missing.stl"), NStatusNoSuchFile}, {dir.file("empty.stl"), NStatusEmptyFile},
        {dir.file("empty.obj"), NStatusEmptyFile},    {dir.file("model.dae"), NStatusNotMeshPath},
        {dir.path() + "/", NStatusNotMeshPath},       {dir.file("missing.3mf"), NStatusNoSuchFile},
        {dir.file("empty.3mf"), NStatusEmptyFile},    {dir.file("folder.3mf"), NStatusFileIsFolder},
    };
    for (const Case& c : cases) {
        NObject object;
        // A good mesh first, so that the failed load has something to replace.
        ASSERT_EQ(object.load(dir.file("good.stl").c_str()), NStatusOk);
        EXPECT_EQ(object.load(c.path.c_str()), c.status) << c.path;
        EXPECT_EQ(object.m_oMesh.vn, 0) << c.path;
        EXPECT_EQ(object.m_oMesh.fn, 0) << c.path;
        // vn of 0 would also hold for a vector full of deleted vertices; the vector itself has to
        // be empty.
        EXPECT_TRUE(object.m_oMesh.vert.empty()) << c.path;
        EXPECT_EQ(object.m_oMesh.bbox.min, vcg::Point3f(1, 1, 1)) << c.path;
        EXPECT_EQ(object.m_oMesh.bbox.max, vcg::Point3f(-1, -1, -1)) << c.path;
    }
}

TEST(Loading, SecondFileReplacesTheFirst) {
    TempDir dir;
    writeFile(dir.file("a.stl"), binaryStl(cubeTriangles()));
    writeFile(dir.file("b.stl"), binaryStl({Triangle{{{5, 5, 5}, {6, 5, 5}, {5, 6, 5}}}}));
    NObject object;
    ASSERT_EQ(object.load(dir.file("a.stl").c_str()), NStatusOk);
    ASSERT_EQ(object.load(dir.file("b.stl").c_str()), NStatusOk);
    // Three and not 11: the cube's eight vertices must be gone from the vector, not merely flagged
    // as deleted.
    EXPECT_EQ(object.m_oMesh.vert.size(), 3u);
    EXPECT_EQ(object.m_oMesh.face.size(), 1u);
    // A box that had grown from the cube's instead of starting afresh would still have its min at
    // -1.
    EXPECT_EQ(object.m_oMesh.bbox.min, vcg::Point3f(5, 5, 5));
}

TEST(Loading, BinaryStlLargerThanOneReadBlock) {
    // Facets are read in blocks of a few thousand: a file of several blocks
    // reads every facet, and one cut short in its last block is refused.
    std::vector<Triangle> strip;
    for (int i = 0; i < 10001; ++i) {
        const float x = static_cast<float>(i);
        // Facet i spans x from i to i + 1, so the last one, i = 10000, puts the box's max at
        // 10001. A lost final block would show in both the face count and the box.
        strip.push_back(Triangle{{{x, 0, 0}, {x + 1, 0, 0}, {x, 1, 0}}});
    }
    TempDir dir;
    const std::string bytes = binaryStl(strip);
    writeFile(dir.file("long.stl"), bytes);
    // A binary STL facet takes 50 bytes, so cutting 30 ends the file inside the last record while
    // the count in its header still promises all 10001.
    writeFile(dir.file("cut.stl"), bytes.substr(0, bytes.size() - 30));
    NObject object;
    ASSERT_EQ(object.load(dir.file("long.stl").c_str()), NStatusOk);
    EXPECT_EQ(object.m_oMesh.fn, 10001);
    EXPECT_EQ(object.m_oMesh.bbox.max, vcg::Point3f(10001, 1, 0));
    // The same object still holds the long mesh here, so the zero below shows that neither the old
    // facets nor those read before the cut remain.
    EXPECT_NE(object.load(dir.file("cut.stl").c_str()), NStatusOk);
    EXPECT_EQ(object.m_oMesh.fn, 0);
}

TEST(Loading, AsciiStlGivesTheMeshOfTheSameBinaryFile) {
    // The ASCII reader against the binary one, on the ways ASCII files are
    // written: line ends, blanks, number forms, several solids in one file.
    const std::vector<Triangle> facets = {
        Triangle{{{0, 0, 0}, {1.5f, 0, 0}, {0, 2.25f, 0}}},
        Triangle{{{1.5f, 0, 0}, {1.5f, 2.25f, -1e-3f}, {0, 2.25f, 0}}},
        Triangle{{{-3e4f, 7, 1}, {5, -0.0f, 2}, {6, 1, 123456.5f}}}};
    const std::string plain = asciiStl(facets, "part");
    // The search resumes after the inserted text. Replacing "\n" with "\r\n" would otherwise find
    // the new "\n" again and never end.
    auto replaced = [](std::string s, const std::string& from, const std::string& to) {
        for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
            s.replace(at, from.size(), to);
        return s;
    };
    // The facets are split one and two over the solids but keep their order, so the vertices must
    // come out in the same order as from the single solid.
    const std::string twoSolids =
        asciiStl({facets[0]}, "a") + asciiStl({facets[1], facets[2]}, "b");
    struct Case {
        const char* what;
        std::string text;
    };
    const Case cases[] = {
        {"plain", plain},
        {"CRLF", replaced(plain, "\n", "\r\n")},
        {"tabs and blank lines", replaced(replaced(plain, " ", "\t "), "\n", "\n\n")},
        {"exponents", replaced(replaced(plain, " 0\n", " 0.0e+00\n"), " 1.5 ", " 15E-1 ")},
        {"no endsolid", plain.substr(0, plain.rfind("endsolid"))},
        {"two solids", twoSolids},
    };
    TempDir dir;
    writeFile(dir.file("binary.stl"), binaryStl(facets));
    NObject reference;
    ASSERT_EQ(reference.load(dir.file("binary.stl").c_str()), NStatusOk);
    for (const Case& c : cases) {
        writeFile(dir.file("ascii.stl"), c.text);
        NObject object;
        ASSERT_EQ(object.load(dir.file("ascii.stl").c_str()), NStatusOk) << c.what;
        // Stops on a mismatch, since the loop below indexes both vectors with the same i.
        ASSERT_EQ(object.m_oMesh.vert.size(), reference.m_oMesh.vert.size()) << c.what;
        for (size_t i = 0; i < reference.m_oMesh.vert.size(); ++i) {
            // Compared position by position, so the two readers must agree on the order of the
            // vertices as well as on the set of them.
            EXPECT_EQ(object.m_oMesh.vert[i].cP(), reference.m_oMesh.vert[i].cP()) << c.what;
            EXPECT_EQ(object.m_oMesh.vert[i].IsD(), reference.m_oMesh.vert[i].IsD()) << c.what;
        }
        EXPECT_EQ(object.m_oMesh.fn, reference.m_oMesh.fn) << c.what;
    }
}

// What is wrong with a file that cannot be read is said as it is, by every
// reader alike: it does not exist, is a folder, may not be read, or is a
// device, each with its own words.
TEST(Loading, FileLevelRefusalsSayWhatIsWrongForEveryType) {
    TempDir dir;
    // Open to the ordinary user, so that only the locked file is locked.
    ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
    // The rows pair by index with the paths array built for each type below; a row added or moved
    // here needs the same change there.
    const struct {
        const char* what;
        int status;
        const char* text;
    } faults[] = {
        {"missing", NStatusNoSuchFile, "the file does not exist"},
        {"in a missing folder", NStatusNoSuchFile, "the file does not exist"},
        {"a folder", NStatusFileIsFolder, "it is a folder, not a file"},
        {"not to be read", NStatusNoReadPermission, "permission to read the file is denied"},
        {"a device", NStatusNotRegularFile, "it is a device, pipe or socket, not a file"},
    };
    // Runs over the registered types, so a newly added one is tested without a change here; it
    // needs at least one ending for front().
    for (const NFileType& type : fileTypes()) {
        const std::string ending = type.endings.front();
        const std::string folder = dir.file("folder." + ending);
        ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
        const std::string locked = dir.file("locked." + ending);
        writeFile(locked, binaryStl(cubeTriangles()));
        ASSERT_EQ(chmod(locked.c_str(), 0), 0);
        const std::string device = dir.file("device." + ending);
        // The link gives the device a name with the right ending, so the path gets past the choice
        // of reader and the refusal must come from what it points to.
        ASSERT_EQ(symlink("/dev/null", device.c_str()), 0);
        const std::string paths[] = {dir.file("missing." + ending),
                                     dir.file("no/such/folder/m." + ending), folder, locked,
                                     device};
        for (size_t i = 0; i < std::size(faults); ++i) {
            SCOPED_TRACE(std::string(type.name) + ", " + faults[i].what);
            NObject object;
            // Declared outside the block so that the result outlives the guard, which is destroyed
            // before the checks run and before the next type's files are made.
            int status = -1;
            {
                // As an ordinary user: root reads any file.
                const ScopedNobodyFiles nobody;
                status = object.load(paths[i].c_str());
            }
            EXPECT_EQ(status, faults[i].status);
            EXPECT_STREQ(describeStatus(status), faults[i].text);
            EXPECT_EQ(object.m_oMesh.vn, 0);
        }
    }
}
