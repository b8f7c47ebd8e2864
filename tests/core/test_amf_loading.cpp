// AMF reading, plain and zipped: objects' vertices and volumes' triangles,
// constellations placing objects and constellations (turned about x, y and
// z, then moved), colours by AMF's order (triangle, volume, material,
// object; else vertices), and damaged or hostile documents refused with an
// empty mesh.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LoadingTest.h"
#include "N3mfTestPackage.h"
#include "base/NStatus.h"

namespace {

// The square in z = 0 (two triangles), with what goes inside the object
// around it: colour, the volume's attributes and colour, a triangle's
// colour.
std::string squareObject(const std::string& id, const std::string& objectColour = "",
                         const std::string& volume = "", const std::string& volumeColour = "",
                         const std::string& triangleColour = "",
                         const std::string& vertexColour = "") {
    // Four corners of the unit square, split along the diagonal from corner 0 to corner 2. The odd
    // spellings are deliberate: " 1 " with blanks, "1.0e0" and "+0" must read as plain 1, 1 and 0,
    // or the boxes expected by the tests come out wrong. The vertex colour goes to corner 0 alone
    // and the triangle colour to the first triangle alone, so a test can tell a coloured element
    // from its uncoloured neighbours. The volume argument is pasted inside the tag, so it must be
    // attribute text.
    return "<object id=\"" + id + "\">" + objectColour +
           "<mesh><vertices>"
           "<vertex><coordinates><x>0</x><y>0</y><z>0</z></coordinates>" +
           vertexColour +
           "</vertex>"
           "<vertex><coordinates><x> 1 </x><y>0</y><z>0</z></coordinates></vertex>"
           "<vertex><coordinates><x>1</x><y>1.0e0</y><z>0</z></coordinates></vertex>"
           "<vertex><coordinates><x>0</x><y>1</y><z>+0</z></coordinates></vertex>"
           "</vertices><volume " +
           volume + ">" + volumeColour + "<triangle><v1>0</v1><v2>1</v2><v3>2</v3>" +
           triangleColour +
           "</triangle>"
           "<triangle><v1>0</v1><v2>2</v2><v3>3</v3></triangle></volume></mesh></object>";
}

// The metadata element stands before the body, so every document built here also needs the reader
// to pass over an element that holds no geometry.
std::string amf(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<amf unit=\"millimeter\" version=\"1.1\">"
           "<metadata type=\"name\">a square</metadata>" +
           body + "</amf>";
}

// Channels run from 0 to 1, and std::to_string writes six decimals, so 0.5 becomes 0.500000. No
// alpha is written, while the tests expect 255 for it.
std::string colour(double r, double g, double b) {
    return "<color><r>" + std::to_string(r) + "</r><g>" + std::to_string(g) + "</g><b>" +
           std::to_string(b) + "</b></color>";
}

// Adds nothing to its base; it gives these tests a suite name of their own.
class AmfLoading : public LoadingTest {};

} // namespace

// Placement is judged by the face count and the bounding box, which together show a missed,
// doubled or wrongly turned instance.
TEST_F(AmfLoading, ObjectsAndConstellationsArePlacedPlainOrZipped) {
    struct Case {
        const char* name;
        std::string body;
        int faces;
        vcg::Point3f min, max;
    };
    // In the two-instance case the first copy moves to x 5..6. The second is turned 90 degrees
    // about z, taking (x, y) to (-y, x) and so x to -1..0, then lifted to z = 2; together they
    // span (-1, 0, 0) to (6, 1, 2). In the nested case constellation 3 names 2 before it is
    // declared, so references have to be resolved after reading. The expected 2 faces also show
    // that an object or constellation placed by another is not placed a second time by itself.
    const std::vector<Case> cases = {
        {"an object alone", squareObject("1"), 2, {0, 0, 0}, {1, 1, 0}},
        {"two objects", squareObject("1") + squareObject("2"), 4, {0, 0, 0}, {1, 1, 0}},
        {"a constellation of two instances",
         squareObject("1") + "<constellation id=\"2\"><instance objectid=\"1\"><deltax>5</deltax>"
                             "</instance><instance objectid=\"1\"><deltaz>2</deltaz><rz>90</rz>"
                             "</instance></constellation>",
         4,
         {-1, 0, 0},
         {6, 1, 2}},
        {"a constellation within a constellation",
         squareObject("1") + "<constellation id=\"3\"><instance objectid=\"2\"><deltay>10</deltay>"
                             "</instance></constellation><constellation id=\"2\"><instance "
                             "objectid=\"1\"><deltax>5</deltax></instance></constellation>",
         2,
         {5, 10, 0},
         {6, 11, 0}},
        {"a turn about x",
         squareObject("1") + "<constellation id=\"2\"><instance objectid=\"1\">"
                             "<rx>90</rx></instance></constellation>",
         2,
         {0, 0, 0},
         {1, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The same document must give the same mesh in both forms, though the file name ends in
        // .amf either way.
        for (const bool zipped : {false, true}) {
            SCOPED_TRACE(zipped ? "zipped" : "plain");
            int status = 0;
            if (zipped) {
                zipParts(dir.file("z.amf"), {{"model.amf", amf(c.body)}});
                status = loadPath(dir.file("z.amf"), c.name);
            } else {
                status = loadBytes(amf(c.body), "p.amf");
            }
            // A fatal check, since the mesh is worth examining only after a successful load.
            ASSERT_EQ(status, NStatusOk);
            EXPECT_EQ(mesh().fn, c.faces);
            // The tolerance leaves room for rounding in the sines and cosines of the turns.
            for (int k = 0; k < 3; ++k) {
                EXPECT_NEAR(mesh().bbox.min[k], c.min[k], 1e-5) << k;
                EXPECT_NEAR(mesh().bbox.max[k], c.max[k], 1e-5) << k;
            }
            EXPECT_FALSE(mesh().hasFileColours());
        }
    }
}

// One colour source is added or replaced from case to case, so the expected pair shows which
// source wins for each triangle.
TEST_F(AmfLoading, ColoursFollowTriangleVolumeMaterialObjectThenVertices) {
    // Grey is 128 because 0.5 * 255 = 127.5 is rounded up.
    const vcg::Color4b red(255, 0, 0, 255), green(0, 255, 0, 255), blue(0, 0, 255, 255),
        grey(128, 128, 128, 255), white(255, 255, 255, 255);
    const std::string material = "<material id=\"9\">" + colour(0, 0, 1) + "</material>";
    struct Case {
        const char* name;
        std::string body;
        vcg::Color4b first, second; // the two triangles' colours
    };
    // Only the first triangle can have its own colour, so the second shows what it falls back to:
    // the volume's material (blue) in the fourth case. In the last, the object's colour is a
    // formula and is passed over, which leaves the second triangle white.
    const std::vector<Case> cases = {
        {"the object's", squareObject("1", colour(1, 0, 0)), red, red},
        {"the volume's over the object's", squareObject("1", colour(1, 0, 0), "", colour(0, 1, 0)),
         green, green},
        {"the material's", material + squareObject("1", "", "materialid=\"9\""), blue, blue},
        {"a triangle's own over its volume's",
         material + squareObject("1", "", "materialid=\"9\"", "", colour(0.5, 0.5, 0.5)), grey,
         blue},
        {"a formula is no colour",
         squareObject("1", "<color><r>sin(x)</r><g>0</g><b>0</b></color>", "", "", colour(0, 1, 0)),
         green, white},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(loadBytes(amf(c.body), "c.amf"), NStatusOk);
        // Two triangles with three corners each make six entries; indices 0 and 3 below are the
        // first corners of the two triangles.
        ASSERT_EQ(mesh().cornerColours.size(), 6u);
        EXPECT_FALSE(mesh().fileColours);
        EXPECT_EQ(mesh().cornerColours[0], c.first);
        EXPECT_EQ(mesh().cornerColours[3], c.second);
    }
    // Vertex colours alone: the vertices', others white.
    ASSERT_EQ(loadBytes(amf(squareObject("1", "", "", "", "", colour(1, 0, 0))), "v.amf"),
              NStatusOk);
    // With nothing but vertex colours the mesh keeps them on its vertices and leaves the corner
    // array empty, the reverse of the cases above.
    EXPECT_TRUE(mesh().fileColours);
    EXPECT_TRUE(mesh().cornerColours.empty());
    for (const NVertex& v : mesh().vert)
        if (!v.IsD()) {
            // The vertex at the origin is the one squareObject colours. Exact comparison works
            // because its coordinates are written as plain zeros.
            EXPECT_EQ(v.cC(), v.cP() == vcg::Point3f(0, 0, 0) ? red : white);
        }
}

TEST_F(AmfLoading, DamagedAndHostileDocumentsAreRefused) {
    // The 200 instances of object 1 are used further down, as the inner factor of the size test.
    std::string many;
    for (int i = 0; i < 200; ++i)
        many += "<instance objectid=\"1\"/>";
    // A chain of 40 constellations, c0 to c39, in which each places the one before it and c0
    // places the square. It has no cycle and would yield just two triangles, so its depth is the
    // sole ground for refusing it.
    std::string deep =
        squareObject("1") + "<constellation id=\"c0\"><instance objectid=\"1\"/></constellation>";
    for (int i = 1; i < 40; ++i)
        deep += "<constellation id=\"c" + std::to_string(i) + "\"><instance objectid=\"c" +
                std::to_string(i - 1) + "\"/></constellation>";
    struct Case {
        const char* name;
        std::string bytes;
        int status;
    };
    const std::string good = amf(squareObject("1"));
    // Several cases sit right at a limit: with one vertex, corner 1 is the first index out of
    // range, and 1e999 is well formed but larger than a double can hold. In the cycle, 2 places 3
    // and 3 places 2, so neither is free of a parent; constellation 4, which nothing places, gives
    // a walk from the top a way into the loop.
    const std::vector<Case> cases = {
        {"not XML", "<amf><object", NStatusDamaged},
        {"another document", "<model>" + squareObject("1") + "</model>", NStatusDamaged},
        {"cut short", good.substr(0, good.size() / 2), NStatusDamaged},
        {"a corner past the vertices",
         amf("<object id=\"1\"><mesh><vertices><vertex><coordinates><x>0</x><y>0</y><z>0</z>"
             "</coordinates></vertex></vertices><volume><triangle><v1>0</v1><v2>0</v2><v3>1</v3>"
             "</triangle></volume></mesh></object>"),
         NStatusDamaged},
        {"a coordinate not a number",
         amf("<object id=\"1\"><mesh><vertices><vertex><coordinates><x>one</x></coordinates>"
             "</vertex></vertices></mesh></object>"),
         NStatusDamaged},
        {"a coordinate not finite",
         amf("<object id=\"1\"><mesh><vertices><vertex><coordinates><x>1e999</x></coordinates>"
             "</vertex></vertices></mesh></object>"),
         NStatusDamaged},
        {"a negative corner",
         amf("<object id=\"1\"><mesh><volume><triangle><v1>-1</v1></triangle></volume></mesh>"
             "</object>"),
         NStatusDamaged},
        {"two objects of one id", amf(squareObject("1") + squareObject("1")), NStatusDamaged},
        {"an instance of nothing",
         amf(squareObject("1") +
             "<constellation id=\"2\"><instance objectid=\"7\"/></constellation>"),
         NStatusDamaged},
        {"constellations in a cycle",
         amf(squareObject("1") +
             "<constellation id=\"2\"><instance objectid=\"3\"/></constellation>"
             "<constellation id=\"3\"><instance objectid=\"2\"/>"
             "<instance objectid=\"1\"/></constellation><constellation id=\"4\">"
             "<instance objectid=\"2\"/></constellation>"),
         NStatusDamaged},
        {"constellations nested past the bound", amf(deep), NStatusDamaged},
        {"a number of endless digits",
         amf("<object id=\"1\"><mesh><vertices><vertex><coordinates><x>" + std::string(5000, '1') +
             "</x></coordinates></vertex></vertices></mesh></object>"),
         NStatusDamaged},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(loadBytes(c.bytes, "bad.amf"), c.status);
    }
    // Instances placed far beyond what the file holds: 200 of 200 of an
    // object of 300,000 triangles.
    std::string big =
        "<object id=\"1\"><mesh><vertices><vertex><coordinates><x>0</x><y>0</y>"
        "<z>0</z></coordinates></vertex><vertex><coordinates><x>1</x></coordinates>"
        "</vertex><vertex><coordinates><y>1</y></coordinates></vertex></vertices><volume>";
    // The object has 300 triangles, constellation 2 places it 200 times and constellation 3 places
    // that 200 times: 300 * 200 * 200 = 12,000,000 triangles from a short text.
    for (int i = 0; i < 300; ++i)
        big += "<triangle><v1>0</v1><v2>1</v2><v3>2</v3></triangle>";
    big += "</volume></mesh></object><constellation id=\"2\">" + many +
           "</constellation><constellation id=\"3\">";
    for (int i = 0; i < 200; ++i)
        big += "<instance objectid=\"2\"/>";
    // The document is well formed, so the answer is too large and not damaged.
    EXPECT_EQ(loadBytes(amf(big + "</constellation>"), "many.amf"), NStatusTooLarge);
    // A zip whose entry claims far more than the package could hold.
    const std::string huge = amf(squareObject("1") + "<metadata type=\"x\">" +
                                 std::string(30 << 20, ' ') + "</metadata>");
    // The padding is 30 MiB of blanks, which deflate to a tiny fraction of that, so the entry's
    // unpacked size is out of proportion to the file.
    zipParts(dir.file("bomb.amf"), {{"model.amf", huge}});
    EXPECT_EQ(loadPath(dir.file("bomb.amf"), "bomb"), NStatusTooLarge);
    // A zip cut short.
    zipParts(dir.file("cut.amf"), {{"model.amf", good}});
    // A zip ends with its end-of-central-directory record, 22 bytes when it has no comment, so
    // dropping 30 bytes takes away what a reader uses to find the entries.
    const std::string zipped = readFile(dir.file("cut.amf"));
    EXPECT_EQ(loadBytes(zipped.substr(0, zipped.size() - 30), "cut.amf"), NStatusDamaged);
}
