// The colours a 3MF package gives its triangles: base materials' display
// colours and the materials extension's colour groups, by the object's
// default property or the triangle's own (p1 for the whole triangle, p2 and
// p3 for its other corners). Property groups that are not colours, ids no
// group has, indices past a group and colours not spelt as #RRGGBB[AA] leave
// their corners white; a package none of whose placed triangles has a colour
// holds none. Every package is also read cut into pieces, to the same bits.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/NStatus.h"
#include "N3mfCutReading.h"
#include "N3mfTestPackage.h"
#include "NLoadOutcome.h"
#include "scene/NObject.h"
#include "scene/NRenderMode.h"
#include "test_colour_fixture.h"

namespace {

// model() binds this namespace to the prefix m. A colorgroup written without that prefix falls in
// the core namespace and gives no colours, as one of the cases checks.
const char kMaterial[] = "http://schemas.microsoft.com/3dmanufacturing/material/2015/02";

// The square facing the eye: its first triangle the right half, its second
// the left, each given the attributes of the case after its corners.
std::string squareObject(const std::string& objectAttributes, const std::string& right,
                         const std::string& left) {
    // The corners run from the lower left round by the lower right, so triangle 0 1 2 lies right
    // of the diagonal and 0 2 3 left of it. The id is fixed at 1, the object the default build
    // places; a further object in a case needs another id.
    return R"(<object id="1" type="model" )" + objectAttributes +
           R"(><mesh><vertices><vertex x="-1" y="-1" z="0"/><vertex x="1" y="-1" z="0"/>
<vertex x="1" y="1" z="0"/><vertex x="-1" y="1" z="0"/></vertices><triangles>
<triangle v1="0" v2="1" v3="2" )" +
           right + R"(/><triangle v1="0" v2="2" v3="3" )" + left + "/></triangles></mesh></object>";
}

std::string model(const std::string& resources,
                  const std::string& build = R"(<item objectid="1"/>)") {
    // The first literal stops just inside the opening quote of xmlns:m, kMaterial fills the value,
    // and the next literal starts with the closing quote.
    return std::string(R"(<?xml version="1.0" encoding="UTF-8"?>
<model unit="millimeter" xmlns="http://schemas.microsoft.com/3dmanufacturing/core/2015/02" xmlns:m=")") +
           kMaterial + R"("><resources>)" + resources + "</resources><build>" + build +
           "</build></model>";
}

// Base materials 2: red, blue. Colour group 3: red, green, blue, and a
// half-transparent red.
const char kBase[] = R"(<basematerials id="2"><base name="red" displaycolor="#FF0000"/>
<base name="blue" displaycolor="#0000ffFF"/></basematerials>)";
// The blue at index 2 has spaces around it and is still expected as blue, so white space about a
// colour must be accepted.
const char kGroup[] = R"(<m:colorgroup id="3"><m:color color="#FF0000"/><m:color color="#00FF00"/>
<m:color color=" #0000FF "/><m:color color="#FF000080"/></m:colorgroup>)";

// Six digits mean an alpha of 255; the 80 that ends the fourth colour of kGroup is hexadecimal for
// 128.
const vcg::Color4b kRed(255, 0, 0, 255), kGreen(0, 255, 0, 255), kBlue(0, 0, 255, 255),
    kWhite(255, 255, 255, 255), kSeeThroughRed(255, 0, 0, 128);

struct Case {
    const char* name;
    std::string model;
    // Three entries a triangle, in the order the build places the triangles. One coloured corner
    // is enough to fill the list, with white for the corners that have none.
    std::vector<vcg::Color4b> corners; // right then left; empty: no colours
};

std::vector<vcg::Color4b> faces(vcg::Color4b right, vcg::Color4b left) {
    return {right, right, right, left, left, left};
}

// Example of the fallbacks: with pid 3 and pindex 2 on the object and only p2="1" on the right
// triangle, its corners are blue, green, blue, and the bare left triangle is blue throughout. A
// colour that cannot be read still keeps its place in the group, so p3="6" finds the seventh
// entry. Where object 5 is placed after object 1, the 15 corners are the square's 6, the plain
// triangle's 3 in white, then the square's 6 again.
std::vector<Case> cases() {
    const std::string groups = std::string(kBase) + kGroup;
    return {
        {"base materials, p1 for the whole triangle",
         model(kBase + squareObject("", R"(pid="2" p1="1")", R"(pid="2" p1="0")")),
         faces(kBlue, kRed)},
        {"a colour group, a colour a corner",
         model(groups + squareObject("", R"(pid="3" p1="0" p2="1" p3="2")", R"(pid="3" p1="3")")),
         {kRed, kGreen, kBlue, kSeeThroughRed, kSeeThroughRed, kSeeThroughRed}},
        {"p2 alone given: p1 the object's, p3 as p1",
         model(groups + squareObject(R"(pid="3" pindex="2")", R"(p2="1")", "")),
         {kBlue, kGreen, kBlue, kBlue, kBlue, kBlue}},
        {"the object's default, a triangle's own index in it",
         model(kBase + squareObject(R"(pid="2" pindex="0")", R"(p1="1")", "")), faces(kBlue, kRed)},
        {"a triangle's own group, the object's index",
         model(groups + squareObject(R"(pid="2" pindex="1")", R"(pid="3")", "")),
         faces(kGreen, kBlue)},
        {"a texture group's and an unknown id's triangles white",
         model(
             groups +
             R"(<m:texture2dgroup id="5" texid="9"><m:tex2coord u="0" v="0"/></m:texture2dgroup>)" +
             squareObject(R"(pid="5" pindex="0")", R"(pid="2" p1="1")", R"(pid="7" p1="0")")),
         faces(kBlue, kWhite)},
        {"indices past the group white",
         model(kBase +
               squareObject("", R"(pid="2" p1="0" p2="2" p3="4000000000")", R"(pid="2" p1="1")")),
         {kRed, kWhite, kWhite, kBlue, kBlue, kBlue}},
        {"colours not spelt as 3MF spells them white",
         model(R"(<m:colorgroup id="3"><m:color color="#FF00"/><m:color color="red"/>
<m:color color="#GG0000"/><m:color color="#FF0000FF00"/><m:color/><m:color color="#00f"/>
<m:color color="#0000FF"/></m:colorgroup>)" +
               squareObject("", R"(pid="3" p1="0" p2="1" p3="2")",
                            R"(pid="3" p1="3" p2="4" p3="6")")),
         {kWhite, kWhite, kWhite, kWhite, kWhite, kBlue}},
        {"numbers that are not numbers leave the triangle white",
         model(kBase +
               squareObject(R"(pid="x" pindex="0")", R"(pid="2" p1="-1")", R"(pid="2" p1="1")")),
         faces(kWhite, kBlue)},
        {"a colour group in the core namespace is not one",
         model(R"(<colorgroup id="3"><color color="#FF0000"/></colorgroup>)" +
               squareObject(R"(pid="3" pindex="0")", "", "")),
         {}},
        {"only unknown groups: no colours",
         model(kBase + squareObject(R"(pid="8" pindex="0")", R"(pid="9" p1="0")", "")),
         {}},
        {"groups no triangle uses: no colours", model(groups + squareObject("", "", "")), {}},
        {"a coloured object that is not placed: no colours",
         model(kBase + squareObject("", R"(pid="2" p1="0")", "") +
                   R"(<object id="4" type="model"><mesh><vertices><vertex x="-1" y="-1" z="0"/>
<vertex x="1" y="-1" z="0"/><vertex x="1" y="1" z="0"/></vertices><triangles>
<triangle v1="0" v2="1" v3="2"/></triangles></mesh></object>)",
               R"(<item objectid="4"/>)"),
         {}},
        {"each instance coloured as its object",
         model(kBase + squareObject("", R"(pid="2" p1="1")", R"(pid="2" p1="0")") +
                   R"(<object id="4" type="model"><mesh><vertices><vertex x="-1" y="-1" z="0"/>
<vertex x="1" y="-1" z="0"/><vertex x="1" y="1" z="0"/></vertices><triangles>
<triangle v1="0" v2="1" v3="2"/></triangles></mesh></object>
<object id="5" type="model"><components><component objectid="4"/><component objectid="1"/>
</components></object>)",
               R"(<item objectid="1"/><item objectid="5"/>)"),
         {kBlue, kBlue, kBlue, kRed, kRed, kRed, kWhite, kWhite, kWhite, kBlue, kBlue, kBlue, kRed,
          kRed, kRed}},
    };
}

class ThreeMfColoursTest : public ColourSceneTest {
protected:
    // Loads one model part by several routes that must agree, and leaves it open in the scene for
    // the caller to look at. The checks here do not stop the test, so callers assert the returned
    // status themselves.
    int openPackage(const std::string& part) {
        const std::string path = m_oDir.file("square" + std::to_string(m_iFiles++) + ".3mf");
        modelPackage(path, part);
        EXPECT_EQ(cutReadingDiffers(path.c_str(), readFile(path).size()), "");
        // An object outside the scene gives the status that the scene's own opening has to repeat.
        NObject alone;
        const int status = alone.load(path.c_str());
        EXPECT_EQ(loadOutcomeFault(alone.m_oMesh, status), "");
        EXPECT_EQ(scene().openMesh(path.c_str()), status);
        return status;
    }
};

} // namespace

TEST_F(ThreeMfColoursTest, EachCornerTakesTheColourItsPropertiesName) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        // Without a good load the scene would not hold this case's mesh, so the comparisons below
        // would mean nothing.
        ASSERT_EQ(openPackage(c.model), NStatusOk);
        const Nemra& mesh = scene().m_oObject.m_oMesh;
        EXPECT_EQ(mesh.cornerColours, c.corners);
        // Having no colours must show in the same way in the list, the mesh and the scene; a list
        // of whites alone would fail here.
        EXPECT_EQ(mesh.hasFileColours(), !c.corners.empty());
        EXPECT_EQ(scene().showsFileColours(), !c.corners.empty());
    }
}

TEST_F(ThreeMfColoursTest, ABaseMaterialsColouredSquareIsDrawnInItsColours) {
    ASSERT_EQ(
        openPackage(model(kBase + squareObject("", R"(pid="2" p1="1")", R"(pid="2" p1="0")"))),
        NStatusOk);
    ASSERT_TRUE(scene().showsFileColours());
    expectRedLeftBlueRight();
    expectRedAndBluePointsOnly();
    // The same square with its file colours switched off: the mode is set and a new frame drawn
    // before sampling, so that neither half is judged from the earlier picture.
    ASSERT_EQ(scene().setFileColours(false), NStatusOk);
    ASSERT_EQ(scene().renderMeshMode(Flat), NStatusOk);
    frame();
    EXPECT_FALSE(reddish(left()));
    EXPECT_FALSE(bluish(right()));
}

TEST_F(ThreeMfColoursTest, ColouredRunsCutIntoPiecesReadAsWhole) {
    // A strip of triangles, every fifth with a colour of its own and the
    // rest the object's: long enough for the cut reading's pieces.
    std::string vertices, triangles;
    const int n = 400;
    // Step i adds vertex 2i at (i, 0) and 2i + 1 at (i, 1). The loop includes n because the last
    // triangle, 399, names vertex 800.
    for (int i = 0; i <= n; ++i)
        vertices += "<vertex x=\"" + std::to_string(i) + "\" y=\"0\" z=\"0\"/><vertex x=\"" +
                    std::to_string(i) + "\" y=\"1\" z=\"0\"/>";
    std::vector<vcg::Color4b> expected;
    for (int i = 0; i < n; ++i) {
        const bool own = i % 5 == 0;
        triangles += "<triangle v1=\"" + std::to_string(2 * i) + "\" v2=\"" +
                     std::to_string(2 * i + 2) + "\" v3=\"" + std::to_string(2 * i + 1) + "\" " +
                     (own ? "pid=\"3\" p1=\"2\"" : "") + "/>";
        // Index 2 of group 3 is blue and the object's index 0 of group 2 is red, so triangles 0,
        // 5, 10 and so on are blue. A piece put out of order, or read without the object's
        // default, would break this pattern.
        expected.insert(expected.end(), 3, own ? kBlue : kRed);
    }
    ASSERT_EQ(openPackage(model(
                  std::string(kBase) + kGroup +
                  R"(<object id="1" type="model" pid="2" pindex="0"><mesh><vertices>)" + vertices +
                  "</vertices><triangles>" + triangles + "</triangles></mesh></object>")),
              NStatusOk);
    // openPackage only shows that the readings agree with each other; this shows that they are
    // right.
    EXPECT_EQ(scene().m_oObject.m_oMesh.cornerColours, expected);
}

TEST_F(ThreeMfColoursTest, GroupsWithoutAnIdOrOfOneIdAreDamaged) {
    // Ids are shared between the kinds of group, so a colour group and base materials both
    // numbered 3 clash. The square uses none of these groups, yet the package is refused, whereas
    // a bad index or colour only turns corners white.
    for (const std::string& groups :
         {std::string(R"(<m:colorgroup><m:color color="#FF0000"/></m:colorgroup>)"),
          std::string(R"(<basematerials id="x"/>)"), std::string(kBase) + kBase,
          std::string(kGroup) + R"(<basematerials id="3"/>)"}) {
        SCOPED_TRACE(groups);
        EXPECT_EQ(openPackage(model(groups + squareObject("", "", ""))), NStatusDamaged);
    }
}
