// STEP and IGES reading through the CAD helper: the shapes of files the
// kernel wrote (a box, a placed assembly of two, a coloured face, a file in
// inches, a cylinder at every detail, a plate of many holes, a face whose
// wire crosses itself), damaged and hostile files refused
// with a clear status and an empty mesh, and the helper's limits: one that
// hangs, crashes, runs out of memory, goes quiet, lies or floods is stopped
// and said, and the process reading goes on.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <utility>

#include "LoadingTest.h"
#include "base/NStatus.h"
#include "cad/NCadHelper.h"
#include "formats/NCadDetail.h"
#include "formats/NStatusText.h"

namespace {

class CadLoading : public LoadingTest {
protected:
    static void SetUpTestSuite() {
        s_pFixtures = new TempDir;
        const std::string command =
            std::string(NEMRA_MAKE_CAD_FIXTURES) + " '" + s_pFixtures->path() + "'";
        ASSERT_EQ(std::system(command.c_str()), 0);
    }
    static void TearDownTestSuite() {
        delete s_pFixtures;
        s_pFixtures = nullptr;
    }
    void TearDown() override {
        cadLimits() = NCadLimits();
        setCadDetail(NCadDetail::Normal);
    }
    static std::string fixture(const std::string& name) {
        return readFile(s_pFixtures->file(name));
    }
    int loadFixture(const std::string& name) { return loadBytes(fixture(name), name); }

    vcg::Point3f size() const { return mesh().bbox.max - mesh().bbox.min; }

    static TempDir* s_pFixtures;
};

TempDir* CadLoading::s_pFixtures = nullptr;

void expectSize(const vcg::Point3f& got, float x, float y, float z) {
    EXPECT_NEAR(got[0], x, 1e-3f * x);
    EXPECT_NEAR(got[1], y, 1e-3f * y);
    EXPECT_NEAR(got[2], z, 1e-3f * z);
}

} // namespace

TEST_F(CadLoading, ABoxInStepAndIgesUnderEveryEndingIsItsTwelveTriangles) {
    for (const auto& [file, name] : {std::pair{"box.step", "box.step"},
                                     {"box.step", "BOX.STP"},
                                     {"box.igs", "box.igs"},
                                     {"box.igs", "box.IGES"}}) {
        SCOPED_TRACE(name);
        ASSERT_EQ(loadBytes(fixture(file), name), NStatusOk);
        EXPECT_EQ(mesh().fn, 12);
        EXPECT_EQ(mesh().vn, 8);
        expectSize(size(), 2, 4, 6);
        EXPECT_FALSE(mesh().hasFileColours());
        // Wound outwards: the normals of the faces point away from the middle.
        const vcg::Point3f middle = (mesh().bbox.min + mesh().bbox.max) / 2;
        for (const NFace& f : mesh().face) {
            if (!f.IsD()) {
                EXPECT_GT((f.cP(0) - middle).dot(f.cN()), 0);
            }
        }
    }
}

TEST_F(CadLoading, AnAssemblyPlacesEachInstanceOfItsPart) {
    ASSERT_EQ(loadFixture("assembly.step"), NStatusOk);
    EXPECT_EQ(mesh().fn, 24);
    // One box where it is, one turned a quarter about z and moved by 10: x
    // from 0 to 2 and from 6 to 10.
    EXPECT_FLOAT_EQ(mesh().bbox.min[0], 0);
    EXPECT_NEAR(mesh().bbox.max[0], 10, 1e-4);
    int turned = 0;
    for (const NVertex& v : mesh().vert)
        if (!v.IsD() && v.cP()[0] > 5) {
            ++turned;
            EXPECT_NEAR(v.cP()[0], v.cP()[0] < 8 ? 6 : 10, 1e-4);
        }
    EXPECT_EQ(turned, 8);
}

TEST_F(CadLoading, ColoursComeFromTheFacesAndTheirPart) {
    ASSERT_EQ(loadFixture("coloured.step"), NStatusOk);
    ASSERT_EQ(mesh().cornerColours.size(), 3 * mesh().face.size());
    std::multiset<std::tuple<int, int, int>> faces;
    for (size_t i = 0; i < mesh().face.size(); ++i) {
        const vcg::Color4b c = mesh().cornerColours[3 * i];
        faces.insert({c[0], c[1], c[2]});
    }
    // One face of two triangles red, the other five the part's blue.
    EXPECT_EQ(faces.count({255, 0, 0}), 2u);
    EXPECT_EQ(faces.count({0, 0, 255}), 10u);
}

// The plate's top and bottom faces hold 73 wires each, past the count where
// the helper's healing stops looking for crossings inside each wire, and
// are flat, joined by the Delabella triangulation: every hole stays a hole
// through a closed surface wound one way, and the top face keeps its colour
// through the healing.
TEST_F(CadLoading, APlateOfManyHolesIsAClosedSurfaceOfThatManyHandlesInItsColours) {
    ASSERT_EQ(loadFixture("drilled.step"), NStatusOk);
    expectSize(size(), 90, 80, 5);
    ASSERT_EQ(mesh().cornerColours.size(), 3 * mesh().face.size());
    std::map<std::pair<const NVertex*, const NVertex*>, int> directed;
    int faces = 0, red = 0;
    for (size_t i = 0; i < mesh().face.size(); ++i) {
        const NFace& f = mesh().face[i];
        if (f.IsD())
            continue;
        ++faces;
        for (int k = 0; k < 3; ++k)
            ++directed[{f.cV(k), f.cV((k + 1) % 3)}];
        // A triangle of the top face has every corner at z = 5; one of a
        // hole's wall has one at z = 0 at least.
        const bool top = f.cP(0)[2] > 4.999f && f.cP(1)[2] > 4.999f && f.cP(2)[2] > 4.999f;
        const vcg::Color4b c = mesh().cornerColours[3 * i];
        EXPECT_EQ(std::make_tuple(int(c[0]), int(c[1]), int(c[2])),
                  top ? std::make_tuple(255, 0, 0) : std::make_tuple(0, 0, 255));
        red += top;
    }
    EXPECT_GT(red, 0);
    // Closed and wound one way: every edge is walked once each way.
    for (const auto& [edge, walks] : directed) {
        EXPECT_EQ(walks, 1);
        EXPECT_EQ(directed.count({edge.second, edge.first}), 1u);
    }
    // A closed surface with 72 holes through it: V - E + F = 2 - 2 * 72.
    const int edges = int(directed.size()) / 2;
    EXPECT_EQ(mesh().vn - edges + faces, 2 - 2 * 72);
}

// A face of one wire (fewer than the count where that search stops) whose
// first and third edges cross: the healing still finds the crossing and
// splits the bow tie into its two triangles, where the mesher refuses the
// face as it was written.
TEST_F(CadLoading, AWireThatCrossesItselfIsMendedOnAFaceOfFewWires) {
    ASSERT_EQ(loadFixture("bow-tie.step"), NStatusOk);
    ASSERT_EQ(mesh().fn, 2);
    float area = 0;
    for (const NFace& f : mesh().face) {
        area += ((f.cP(1) - f.cP(0)) ^ (f.cP(2) - f.cP(0))).Norm() / 2;
        int atCrossing = 0;
        for (int k = 0; k < 3; ++k)
            atCrossing += (f.cP(k) - vcg::Point3f(5, 5, 0)).Norm() < 1e-4f;
        EXPECT_EQ(atCrossing, 1);
    }
    EXPECT_NEAR(area, 50, 1e-3);
}

TEST_F(CadLoading, AFileInInchesComesOutInMillimetres) {
    ASSERT_EQ(loadFixture("inch.step"), NStatusOk);
    expectSize(size(), 50.8f, 101.6f, 152.4f);
}

TEST_F(CadLoading, FinerDetailCutsCurvedFacesIntoMoreTriangles) {
    int last = 0;
    for (const NCadDetailRow& row : cadDetails()) {
        SCOPED_TRACE(row.name);
        setCadDetail(row.detail);
        ASSERT_EQ(loadFixture("cylinder.step"), NStatusOk);
        // Its round sides cut inside the circle, by no more than the detail's
        // share of the model's size.
        EXPECT_FLOAT_EQ(size()[2], 20);
        for (int axis : {0, 1}) {
            EXPECT_LE(size()[axis], 10);
            EXPECT_GE(size()[axis], 10 - 2 * row.deflection * std::sqrt(600.0f));
        }
        EXPECT_GT(mesh().fn, last);
        last = mesh().fn;
    }
}

TEST_F(CadLoading, DamagedAndHostileFilesGiveAClearStatusAndAnEmptyMesh) {
    const std::string box = fixture("box.step");
    const std::string header = box.substr(0, box.find("DATA;") + 5);
    std::string garbage(4096, '\0');
    for (size_t i = 0; i < garbage.size(); ++i)
        garbage[i] = char((i * 2654435761u) >> 13);
    // An entity number far past any count; with another past 32 bits that
    // names itself, the kernel's parser crashes (in the helper alone).
    const std::string end = "ENDSEC;\nEND-ISO-10303-21;\n";
    const std::string huge = header + "\n#999999999999=CARTESIAN_POINT('',(0.,0.,0.));\n";
    const std::string crashing = huge + "#4294967297=MANIFOLD_SOLID_BREP('',#4294967297);\n";
    std::string many = header + "\n";
    for (int i = 1; i <= 200000; ++i)
        many +=
            "#" + std::to_string(i) + "=CARTESIAN_POINT('',(0.,0.," + std::to_string(i) + ".));\n";
    many += "ENDSEC;\nEND-ISO-10303-21;\n";
    struct Case {
        const char* name;
        std::string bytes;
        const char* file;
        int status;
    } cases[] = {
        {"empty", "", "e.step", NStatusEmptyFile},
        {"cut in half", box.substr(0, box.size() / 2), "half.step", NStatusDamaged},
        {"the header alone", header + "\nENDSEC;\nEND-ISO-10303-21;\n", "none.step",
         NStatusDamaged},
        {"garbage", garbage, "g.step", NStatusDamaged},
        {"garbage as IGES", garbage, "g.igs", NStatusDamaged},
        {"text as IGES", std::string(8000, 'S'), "s.iges", NStatusDamaged},
        {"a huge entity number", huge + end, "huge.step", NStatusDamaged},
        {"entity numbers past 32 bits", crashing + end, "crash.step", NStatusCadCrashed},
        {"points without a shape", many, "many.step", NStatusDamaged},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(loadBytes(c.bytes, c.file), c.status);
        EXPECT_EQ(mesh().vn, 0);
        EXPECT_EQ(mesh().fn, 0);
    }
}

// The helper is stood in for by one that misbehaves as its input asks; the
// limits are made small so that each ends soon.
TEST_F(CadLoading, AHelperThatMisbehavesIsStoppedAndSaidAndTheReaderGoesOn) {
    struct Case {
        const char* input;
        int status;
    } cases[] = {
        {"hang", NStatusCadTimedOut},
        {"crash", NStatusCadCrashed},
        {"exhaust", NStatusCadOutOfMemory},
        {"silent", NStatusCadTimedOut},
        {"lie", NStatusDamaged},
        {"flood", NStatusTooLarge},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        cadLimits().program = NEMRA_FAKE_TESSELLATE;
        cadLimits().seconds = 1;
        cadLimits().bytes = 1ull << 30;
        cadLimits().answerBytes = 1 << 20;
        EXPECT_EQ(loadBytes(c.input, "model.step"), c.status);
        EXPECT_EQ(mesh().vn, 0);
        // The next file reads as ever.
        cadLimits() = NCadLimits();
        ASSERT_EQ(loadFixture("box.step"), NStatusOk);
        EXPECT_EQ(mesh().fn, 12);
    }
    cadLimits().program = s_pFixtures->file("no such helper");
    EXPECT_EQ(loadFixture("box.step"), NStatusCadMissing);
}

TEST_F(CadLoading, TheHelpersEndsAreSaidWithTheirLimits) {
    EXPECT_STREQ(describeStatus(NStatusCadTimedOut), "the CAD reader stopped after 60 s");
    EXPECT_STREQ(describeStatus(NStatusCadOutOfMemory), "the CAD reader ran out of its 4 GiB");
    EXPECT_STREQ(describeStatus(NStatusCadCrashed), "the CAD reader crashed reading the file");
}
