// nemra-cli from the outside: exit statuses, messages, and the files it
// writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <sstream>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "CliRun.h"
#include "N3mfTestPackage.h"
#include "PngPicture.h"
#include "TestFiles.h"
#include "formats/NFileTypes.h"

namespace {

// The alpha left out is 255, so this is opaque black; a fully transparent pixel does not equal it.
const Rgba kBlack = {0, 0, 0};

// googletest builds a new fixture for each test, so a test starts with its own m_oDir holding
// cube.stl and nothing else. The tests that compare the folder's whole listing rely on that.
class Cli : public ::testing::Test {
protected:
    void SetUp() override {
        m_sCube = m_oDir.file("cube.stl");
        writeFile(m_sCube, binaryStl(cubeTriangles()));
    }
    TempDir m_oDir;
    std::string m_sCube;
};

} // namespace

// Help must succeed and name the types from the core's own lists, so a type added there is checked
// here without an edit. Each wrong command line must end with status 2, a message and the usage
// text.
TEST_F(Cli, HelpAndCommandLineErrors) {
    const CliRun help = runCli({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("render IN OUT.png"), std::string::npos);
    // Every type the core reads is named, and every type it writes.
    for (const NFileType& type : fileTypes()) {
        EXPECT_NE(help.out.find(readTypesText("or")), std::string::npos) << help.out;
        EXPECT_NE(help.out.find(type.name), std::string::npos) << type.name;
    }
    EXPECT_NE(help.out.find(writtenTypesText("or")), std::string::npos) << help.out;

    // The rows cover an unknown or absent command, too few or too many files, options without
    // their value, values out of form or range, and options given to a command or file type they
    // do not belong to. "FLAT" is refused, while other tests pass "Flat" and "flat".
    const std::vector<std::vector<std::string>> wrong = {
        {},
        {"paint", m_sCube},
        {"info"},
        {"info", m_sCube, "extra"},
        {"render", m_sCube},
        {"render", m_sCube, "x.png", "--mode", "FLAT"},
        {"render", m_sCube, "x.png", "--mode", "None"},
        {"render", m_sCube, "x.png", "--view", "side"},
        {"render", m_sCube, "x.png", "--view"},
        {"render", m_sCube, "x.png", "--mode"},
        {"render", m_sCube, "x.png", "--size", "0x10"},
        {"render", m_sCube, "x.png", "--size", "100"},
        {"render", m_sCube, "x.png", "--size", "99999x10"},
        {"convert", m_sCube, "x.obj", "--mode", "Box"},
        {"convert", m_sCube, "x.obj", "--ortho"},
        {"info", m_sCube, "--view", "iso"},
        {"info", m_sCube, "--verbose"},
        {"info", m_sCube, "--unit", "ft"},
        {"info", m_sCube, "--unit"},
        {"convert", m_sCube, "x.obj", "--json"},
        {"render", m_sCube, "x.png", "--unit", "mm"},
        {"convert", m_sCube, "x.ply", "--binary"},
        {"convert", m_sCube, "x.stl", "--binary", "--ascii"},
        {"info", m_sCube, "--ascii"},
    };
    for (const auto& args : wrong) {
        const CliRun r = runCli(args);
        // The whole command line goes into each failure message, as the rows share one loop and
        // would otherwise look alike.
        std::string line;
        for (const auto& a : args)
            line += a + " ";
        EXPECT_EQ(r.status, 2) << line;
        // rfind from position 0 matches at the very start or not at all, so this demands that
        // standard error begins with the program's name.
        EXPECT_EQ(r.err.rfind("nemra-cli: ", 0), 0u) << line << r.err;
        EXPECT_NE(r.err.find("Usage:"), std::string::npos) << line;
    }
    EXPECT_TRUE(m_oDir.entries() == std::vector<std::string>{"cube.stl"});
}

// Reads a sound file and a damaged one with the same command: the damaged one still gets its
// counts on standard output, while the reason goes to standard error.
TEST_F(Cli, InfoGivesCountsAndBox) {
    const CliRun r = runCli({"info", m_sCube});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("loaded: yes"), std::string::npos) << r.out;
    // STL stores 12 * 3 = 36 corners, so 8 shows that equal corners were merged. The newline in
    // the text keeps a count such as 80 from matching.
    EXPECT_NE(r.out.find("vertices: 8\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("faces: 12\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("bounding box: -1 -1 -1 to 1 1 1"), std::string::npos) << r.out;

    // The text stops inside the first facet, at a vertex with two of its three coordinates, so no
    // vertex may be counted.
    writeFile(m_oDir.file("bad.stl"), "solid x\n facet normal 0 0 0\n outer loop\n vertex 1 2\n");
    const CliRun bad = runCli({"info", m_oDir.file("bad.stl")});
    EXPECT_EQ(bad.status, 1);
    EXPECT_NE(bad.out.find("vertices: 0"), std::string::npos);
    EXPECT_NE(bad.err.find("bad.stl: "), std::string::npos) << bad.err;
}

// Checks the facts of a mesh in the unit given on the command line, then that a unit stored in the
// file wins over it. The expected lines hold rounded figures in both systems.
TEST_F(Cli, InfoGivesTheFactsInTheUnitGiven) {
    // The cube's side is 2 * 12.7 = 25.4 mm, one inch. Without its last triangle 11 of 12 remain,
    // so the area is 5.5 of 6 square inches, or 5.5 * 645.16 = 3548.38 mm². The hole has three
    // boundary edges, and an open surface has no volume.
    std::vector<Triangle> open = cubeTriangles(12.7f);
    open.pop_back();
    writeFile(m_oDir.file("open.stl"), binaryStl(open));
    const CliRun r = runCli({"info", m_oDir.file("open.stl"), "--unit", "mm"});
    EXPECT_EQ(r.status, 0) << r.err;
    for (const char* line : {
             "size: 25.4 \u00d7 25.4 \u00d7 25.4 mm (1 \u00d7 1 \u00d7 1 in)\n",
             "area: 3548.38 mm\u00b2 (5.5 in\u00b2)\n",
             "volume: none (not a closed, oriented surface)\n",
             "boundary edges: 3\n",
             "closed: no\n",
         })
        EXPECT_NE(r.out.find(line), std::string::npos) << line << r.out;
    // The plain cube has a side of 2, so its volume is 8 cubic inches; 8 * 16387.064 gives
    // 131096.5, printed as 131097.
    const CliRun inches = runCli({"info", m_sCube, "--unit", "in"});
    EXPECT_NE(inches.out.find("volume: 8 in\u00b3 (131097 mm\u00b3)\n"), std::string::npos)
        << inches.out;
    EXPECT_NE(inches.out.find("unit: in\n"), std::string::npos) << inches.out;

    // A 3MF of inches is in inches whatever unit is given.
    const std::string box = m_oDir.file("box.3mf");
    // 10 * 20 * 30 inches is 6000 cubic inches, and 6000 * 16387.064 gives the 98322384 mm³
    // expected below.
    modelPackage(box, boxModel("unit=\"inch\"", 10, 20, 30));
    // Neither value is the file's own unit, so reading --unit in place of the file would change
    // the lines below.
    for (const char* given : {"mm", "cm"}) {
        SCOPED_TRACE(given);
        const CliRun own = runCli({"info", box, "--unit", given});
        EXPECT_EQ(own.status, 0) << own.err;
        for (const char* line : {"unit: in (the file's own)\n",
                                 "size: 10 \u00d7 20 \u00d7 30 in (254 \u00d7 508 \u00d7 762 mm)\n",
                                 "volume: 6000 in\u00b3 (98322384 mm\u00b3)\n"})
            EXPECT_NE(own.out.find(line), std::string::npos) << line << own.out;
        // The JSON must agree with the text: sizes stay in the file's unit, and a flag tells that
        // the unit came from the file.
        const CliRun json = runCli({"info", box, "--unit", given, "--json"});
        EXPECT_NE(json.out.find("\"unit\": \"in\",\n"), std::string::npos) << json.out;
        EXPECT_NE(json.out.find("\"size\": [10, 20, 30],\n"), std::string::npos) << json.out;
        EXPECT_NE(json.out.find("\"unitFromFile\": true\n"), std::string::npos) << json.out;
    }
}

// Draws the same cube in five modes and looks at two pixels of each picture: one in the background
// and one inside the front face, which only the filled modes may light.
TEST_F(Cli, RenderDrawsTheViewersPicture) {
    struct Case {
        const char* mode;
        bool filledCentre;
    };
    for (const Case& c : {Case{"Flat", true}, Case{"Smooth", true}, Case{"Wire", false},
                          Case{"Box", false}, Case{"Points", false}}) {
        const std::string png = m_oDir.file(std::string(c.mode) + ".png");
        const CliRun r = runCli({"render", m_sCube, png, "--mode", c.mode, "--size", "160x120"});
        // An assertion here, not an expectation: without a picture the pixel checks below would
        // add failures that say nothing new.
        ASSERT_EQ(r.status, 0) << r.err;
        const PngPicture image(png);
        ASSERT_FALSE(image.isNull()) << c.mode;
        EXPECT_EQ(image.width(), 160);
        EXPECT_EQ(image.height(), 120);
        const Rgba corner = image.pixel(2, 2);
        EXPECT_EQ(corner, kBlack) << c.mode;
        // The cube's front face, orange when filled, black inside otherwise
        // (a point off the face diagonals).
        const Rgba inside = image.pixel(85, 55);
        // The bounds leave room for shading in red and green, but blue must be exactly 0, which
        // tells the cube's orange from grey or white.
        if (c.filledCentre) {
            EXPECT_GT(inside.r, 150) << c.mode;
            EXPECT_GT(inside.g, 100) << c.mode;
            EXPECT_EQ(inside.b, 0) << c.mode;
        } else {
            // The point is 5 pixels right of and 5 above the centre, clear of lines and vertices,
            // so the unfilled modes must show the background there.
            EXPECT_EQ(inside, kBlack) << c.mode;
        }
    }
}

// Writes one cube in three formats that carry colours differently, draws each filled and as
// points, and demands that every lit pixel is green. A red pixel in the PLY picture would mean
// that the vertices' colours were used.
TEST_F(Cli, RenderDrawsAFilesColours) {
    // The unit cube all green: by its vertices (OBJ's `v x y z r g b`), by
    // its faces over red vertices (PLY: the faces' colours win), by its faces
    // (OFF).
    const char* const faces[12] = {"1 3 4", "1 4 2", "5 6 8", "5 8 7", "1 2 6", "1 6 5",
                                   "3 7 8", "3 8 4", "1 5 7", "1 7 3", "2 4 8", "2 8 6"};
    // Corner i has its bits as coordinates, x being the lowest: corner 5 is "1 0 1". The face
    // table counts from 1, so it calls that corner 6.
    const auto corner = [](int i) {
        return std::to_string(i & 1) + " " + std::to_string((i >> 1) & 1) + " " +
               std::to_string((i >> 2) & 1);
    };
    // The face's corners counted from 0.
    const auto fromZero = [](const char* f) {
        // Lowers each digit by one, so "1 3 4" becomes "0 2 3". This works because the indices are
        // single digits from 1 to 8; a two-digit index would come out wrong.
        std::string out;
        for (const char* c = f; *c; ++c)
            out += *c == ' ' ? ' ' : char(*c - 1);
        return out;
    };
    std::string obj, ply, off;
    for (int i = 0; i < 8; ++i)
        obj += "v " + corner(i) + " 0 1 0\n";
    for (const char* f : faces)
        obj += std::string("f ") + f + "\n";
    // The properties are declared in the order in which the rows below write them: three
    // coordinates and a colour for a vertex, then the index list and a colour for a face.
    ply = "ply\nformat ascii 1.0\nelement vertex 8\nproperty float x\nproperty float y\n"
          "property float z\nproperty uchar red\nproperty uchar green\nproperty uchar blue\n"
          "element face 12\nproperty list uchar int vertex_indices\nproperty uchar red\n"
          "property uchar green\nproperty uchar blue\nend_header\n";
    off = "OFF\n8 12 0\n";
    for (int i = 0; i < 8; ++i) {
        // Red here and green on the faces, so that the two sources of colour can be told apart in
        // the picture.
        ply += corner(i) + " 255 0 0\n";
        off += corner(i) + "\n";
    }
    for (const char* f : faces) {
        ply += "3 " + fromZero(f) + " 0 255 0\n";
        off += "3 " + fromZero(f) + " 0 255 0\n";
    }
    const std::pair<const char*, const std::string*> files[] = {
        {"green.obj", &obj}, {"green.ply", &ply}, {"green.off", &off}};
    for (const auto& [name, text] : files) {
        SCOPED_TRACE(name);
        const std::string mesh = m_oDir.file(name);
        writeFile(mesh, *text);
        // Points draws the vertices, so it checks that a colour given to faces reaches them as
        // well.
        for (const char* mode : {"Flat", "Points"}) {
            SCOPED_TRACE(mode);
            const std::string png = m_oDir.file(std::string(mode) + ".png");
            const CliRun r = runCli({"render", mesh, png, "--mode", mode, "--size", "160x120"});
            ASSERT_EQ(r.status, 0) << r.err;
            const PngPicture image(png);
            ASSERT_FALSE(image.isNull());
            int green = 0, other = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x) {
                    const Rgba p = image.pixel(x, y);
                    if (p == kBlack)
                        continue;
                    // Any brightness of pure green counts, so shading does not matter; a trace of
                    // red or blue makes the pixel count as other.
                    if (p.g > 0 && p.r == 0 && p.b == 0)
                        ++green;
                    else
                        ++other;
                }
            // Without this an entirely black picture would pass, since it has no pixel of another
            // colour either.
            EXPECT_GT(green, 0);
            EXPECT_EQ(other, 0);
        }
    }
}

// The box has three different sides, so the proportions of its outline tell which way the camera
// looks. The options also come in varying order, and the mode in both lower and upper case
// initials.
TEST_F(Cli, RenderTakesTheViewersViewsProjectionsAndEdges) {
    // A box 1 wide (x), 2 deep (y) and 3 high (z).
    std::vector<Triangle> box = cubeTriangles();
    // Negative coordinates become 0 and positive ones the side's length, 1, 2 or 3 by axis: the
    // corner (1, -1, 1) becomes (1, 0, 3).
    for (Triangle& t : box)
        for (auto& corner : t)
            for (int c = 0; c < 3; ++c)
                corner[c] = corner[c] < 0 ? 0.0f : float(c + 1);
    const std::string mesh = m_oDir.file("box.stl");
    writeFile(mesh, binaryStl(box));
    struct Case {
        std::vector<std::string> options;
        float widthOverHeight; // of the lit outline; 0: not checked
        bool edges;
    };
    // The ratios follow from the sides: top shows x over y, 1/2; front shows x over z, 1/3; right
    // shows y over z, 2/3. The iso view is in perspective and its outline is no plain rectangle,
    // so its ratio is not checked.
    const Case cases[] = {
        {{"--view", "top", "--ortho"}, 1.0f / 2, false},
        {{"--view", "front", "--ortho", "--mode", "flat"}, 1.0f / 3, false},
        {{"--ortho", "--view", "right", "--mode", "wire"}, 2.0f / 3, false},
        {{"--view", "front", "--ortho", "--edges"}, 1.0f / 3, true},
        {{"--view", "iso", "--mode", "Smooth", "--edges"}, 0, true},
    };
    for (const Case& c : cases) {
        std::string line;
        for (const auto& o : c.options)
            line += o + " ";
        SCOPED_TRACE(line);
        const std::string png = m_oDir.file("view.png");
        std::vector<std::string> args = {"render", mesh, png, "--size", "200x200"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const CliRun r = runCli(args);
        ASSERT_EQ(r.status, 0) << r.err;
        const PngPicture image(png);
        ASSERT_FALSE(image.isNull());
        // The box of lit pixels starts inside out, with the minimum past the last pixel and the
        // maximum before the first. If nothing is lit it stays so, and the assertion after the
        // loop stops the test.
        int x0 = 200, y0 = 200, x1 = -1, y1 = -1, grey = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const Rgba p = image.pixel(x, y);
                if (p == kBlack)
                    continue;
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
                // The comparison adds 1 or 0. The match is exact, alpha included, so it counts
                // pixels of the edges' own colour and not blends with the faces.
                grey += p == Rgba{38, 38, 38};
            }
        ASSERT_GE(x1, x0);
        // Framed as in the viewer: 70 to 90 % of the picture.
        const int larger = std::max(x1 - x0 + 1, y1 - y0 + 1);
        EXPECT_GE(larger, 140);
        EXPECT_LE(larger, 180);
        if (c.widthOverHeight > 0) {
            // With a height of 160 pixels, one pixel of width changes the ratio by about 0.006, so
            // the tolerance allows an error of four or five pixels.
            EXPECT_NEAR(float(x1 - x0 + 1) / (y1 - y0 + 1), c.widthOverHeight, 0.03f);
        }
        // Compares two truth values, so it works both ways: with --edges more than 100 such pixels
        // must appear, without it at most 100.
        EXPECT_EQ(grey > 100, c.edges) << grey;
    }
}

// Uses a shape that looks different when flipped upside down or mirrored, which a cube would not,
// and measures the lit width of each row.
TEST_F(Cli, RenderWritesThePictureTopRowFirst) {
    // A prism 1 deep whose ends are right triangles with legs of 2 along x
    // and z: seen from the front, the right angle at the bottom left.
    // OpenGL reads the rows from the bottom up; the file holds them from the
    // top down.
    const std::array<float, 3> c[6] = {{0, 0, 0}, {2, 0, 0}, {0, 0, 2},
                                       {0, 1, 0}, {2, 1, 0}, {0, 1, 2}};
    // Two triangles close the ends, and each of the three sides is a rectangle cut into two: 2 + 3
    // * 2 = 8.
    const int faces[8][3] = {{0, 2, 1}, {3, 4, 5}, {0, 1, 4}, {0, 4, 3},
                             {1, 2, 5}, {1, 5, 4}, {2, 0, 3}, {2, 3, 5}};
    std::vector<Triangle> prism;
    for (const auto& f : faces)
        prism.push_back({c[f[0]], c[f[1]], c[f[2]]});
    const std::string mesh = m_oDir.file("prism.stl");
    writeFile(mesh, binaryStl(prism));
    const std::string png = m_oDir.file("prism.png");
    const CliRun r = runCli(
        {"render", mesh, png, "--view", "front", "--ortho", "--mode", "Flat", "--size", "64x48"});
    ASSERT_EQ(r.status, 0) << r.err;
    const PngPicture image(png);
    ASSERT_FALSE(image.isNull());
    // Each row's lit pixels: how many, and the first from the left.
    std::vector<int> count(image.height(), 0), left(image.height(), -1);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != kBlack) {
                // Keeps the first lit column of the row; -1 means that none was found yet.
                left[y] = left[y] < 0 ? x : left[y];
                ++count[y];
            }
    const auto lit = [](int n) { return n > 0; };
    // With no lit row this gives the picture's height, and bottom below gives -1, so the assertion
    // after them fails instead of the rows being indexed out of range.
    const int top = int(std::find_if(count.begin(), count.end(), lit) - count.begin());
    // Searching backwards, the distance to rend is the row's index plus one: if row 40 is the last
    // lit one, it is 41, and taking 1 off gives 40.
    const int bottom = int(count.rend() - std::find_if(count.rbegin(), count.rend(), lit)) - 1;
    ASSERT_LT(top, bottom);
    // The apex at the top, a few pixels wide; the long side at the bottom.
    EXPECT_LE(count[top], 3);
    // The two legs are equally long, so the bottom row should be about as wide as the triangle is
    // high. Three quarters leaves room for rounding, yet an upside-down picture would have its
    // narrow tip here.
    EXPECT_GE(count[bottom], (bottom - top) * 3 / 4);
    // The upright side on the left.
    EXPECT_EQ(left[top], left[bottom]);
}

// Converts from STL to OBJ and back to STL, then tries three conversions that must fail. The
// listing at the end shows that the failures neither changed the old file nor left a partial one
// behind.
TEST_F(Cli, ConvertWritesTheChosenFormatAndLosesNothingOnFailure) {
    const CliRun toObj = runCli({"convert", m_sCube, m_oDir.file("cube.obj")});
    ASSERT_EQ(toObj.status, 0) << toObj.err;
    const std::string obj = readFile(m_oDir.file("cube.obj"));
    int vertexLines = 0;
    // The newline before and the space after the letter limit the match to vertex lines, leaving
    // out lines such as "vn" or "vt".
    for (size_t at = obj.find("\nv "); at != std::string::npos; at = obj.find("\nv ", at + 1))
        ++vertexLines;
    EXPECT_EQ(vertexLines, 8);
    const CliRun info = runCli({"info", m_oDir.file("cube.obj")});
    EXPECT_NE(info.out.find("vertices: 8\nfaces: 12\n"), std::string::npos) << info.out;

    const CliRun toStl =
        runCli({"convert", m_oDir.file("cube.obj"), m_oDir.file("back.stl"), "--ascii"});
    ASSERT_EQ(toStl.status, 0) << toStl.err;
    // The solid takes its name from the output file without the ending. The text after it differs
    // from run to run of the program's version, so only the beginning is compared.
    EXPECT_EQ(readFile(m_oDir.file("back.stl")).rfind("solid back (Nemra ", 0), 0u);

    // Failures: the old file stays, nothing else appears.
    writeFile(m_oDir.file("keep.obj"), "old\n");
    writeFile(m_oDir.file("empty.stl"), "");
    const CliRun emptyIn = runCli({"convert", m_oDir.file("empty.stl"), m_oDir.file("keep.obj")});
    EXPECT_EQ(emptyIn.status, 1);
    EXPECT_NE(emptyIn.err.find("empty"), std::string::npos) << emptyIn.err;
    const CliRun noFolder = runCli({"convert", m_sCube, m_oDir.file("nowhere/x.stl")});
    EXPECT_EQ(noFolder.status, 1);
    EXPECT_NE(noFolder.err.find("folder does not exist"), std::string::npos) << noFolder.err;
    // The input is sound here, so the failure comes from the output's ending alone.
    const CliRun badEnding = runCli({"convert", m_sCube, m_oDir.file("keep.dae")});
    EXPECT_EQ(badEnding.status, 1);
    EXPECT_EQ(readFile(m_oDir.file("keep.obj")), "old\n");
    // Comparing the complete listing also catches temporary files, which a search for the expected
    // names would miss.
    EXPECT_TRUE(m_oDir.entries() == (std::vector<std::string>{"back.stl", "cube.obj", "cube.stl",
                                                              "empty.stl", "keep.obj"}));
}

// Such a mesh is neither damaged nor empty, so it has a status of its own, 3, apart from 1 for
// files that fail and 2 for a wrong command line.
TEST_F(Cli, ConvertOfAMeshWithoutFacesSaysNothingToSaveAndKeepsTheTarget) {
    // Vertices only: a mesh that loads, with nothing an STL file can hold.
    writeFile(m_oDir.file("points.obj"), "v 0 0 0\nv 1 0 0\nv 0 1 0\n");
    writeFile(m_oDir.file("keep.stl"), "the old file\n");
    const CliRun run = runCli({"convert", m_oDir.file("points.obj"), m_oDir.file("keep.stl")});
    EXPECT_EQ(run.status, 3) << run.err;
    EXPECT_NE(run.err.find("nothing to save"), std::string::npos) << run.err;
    EXPECT_EQ(readFile(m_oDir.file("keep.stl")), "the old file\n");
    EXPECT_TRUE(m_oDir.entries() ==
                (std::vector<std::string>{"cube.stl", "keep.stl", "points.obj"}));
}

// Converts the cube with each row's options, checks how the file begins, and lets info read the
// result to compare counts and bounding box with the original's.
TEST_F(Cli, ConvertWritesEveryTypeAndEachReadsBackAsTheSameMesh) {
    struct Case {
        const char* name;
        std::vector<std::string> extra;
        std::string starts;
    };
    // An empty beginning matches any file. For binary STL the size is checked instead, and for OBJ
    // the reading back does the work.
    const Case cases[] = {
        {"binary.stl", {}, ""}, // binary unless --ascii
        {"ascii.stl", {"--ascii"}, "solid "},
        {"binary2.stl", {"--binary"}, ""},
        {"cube.obj", {}, ""},
        {"cube.ply", {}, "ply\nformat binary_little_endian 1.0\n"},
        {"cube.off", {}, "OFF\n8 12 0\n"},
        {"cube.3mf", {}, "PK"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"convert", m_sCube, m_oDir.file(c.name)};
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        const CliRun r = runCli(args);
        ASSERT_EQ(r.status, 0) << c.name << r.err;
        const std::string bytes = readFile(m_oDir.file(c.name));
        EXPECT_EQ(bytes.rfind(c.starts, 0), 0u) << c.name;
        // The prefix picks binary.stl and binary2.stl. A binary STL has 80 bytes of header, 4 for
        // the count and 50 per facet: 84 + 50 * 12 = 684.
        if (std::string(c.name).rfind("binary", 0) == 0) {
            EXPECT_EQ(bytes.size(), 84u + 50u * 12u);
        }
        if (std::string(c.name) == "cube.3mf")
            continue; // a package the viewer writes but does not read
        const CliRun info = runCli({"info", m_oDir.file(c.name)});
        EXPECT_NE(info.out.find("vertices: 8\nfaces: 12\n"), std::string::npos)
            << c.name << info.out;
        EXPECT_NE(info.out.find("bounding box: -1 -1 -1 to 1 1 1\n"), std::string::npos)
            << c.name << info.out;
    }
}

// A point cloud is drawn as the viewer draws it, in Points with points as
// large as their share of the picture: 2,000 points on a sphere cover most
// of its outline, at the default size and a small one.
TEST_F(Cli, RenderOfAPointCloudFillsItsOutline) {
    const int n = 2000;
    std::string ply = "ply\nformat ascii 1.0\nelement vertex " + std::to_string(n) +
                      "\nproperty float x\nproperty float y\nproperty float z\nend_header\n";
    // Spread evenly over the unit sphere, along a spiral.
    for (int i = 0; i < n; ++i) {
        // The heights run from 0.9995 down to -0.9995 in equal steps of 0.001. Equal steps in
        // height cut equal areas from a sphere, so the points do not crowd at the poles.
        const double z = 1 - (2 * i + 1) / double(n);
        const double r = std::sqrt(1 - z * z);
        // Each point is turned by the same angle from the one before it, which winds the points
        // around the axis while z falls.
        const double a = 2.39996322972865332 * i;
        ply += std::to_string(r * std::cos(a)) + " " + std::to_string(r * std::sin(a)) + " " +
               std::to_string(z) + "\n";
    }
    const std::string cloud = m_oDir.file("sphere.ply");
    writeFile(cloud, ply);
    for (const char* size : {"800x600", "256x256"}) {
        SCOPED_TRACE(size);
        const std::string png = m_oDir.file("sphere.png");
        // No --mode is given, since the choice of Points for a mesh without faces is part of what
        // is tested.
        const CliRun r = runCli({"render", cloud, png, "--size", size});
        ASSERT_EQ(r.status, 0) << r.err;
        const PngPicture image(png);
        ASSERT_FALSE(image.isNull());
        int lit = 0, x0 = image.width(), x1 = -1, y0 = image.height(), y1 = -1;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixel(x, y) != kBlack) {
                    ++lit;
                    x0 = std::min(x0, x), x1 = std::max(x1, x);
                    y0 = std::min(y0, y), y1 = std::max(y1, y);
                }
        ASSERT_GT(x1, x0) << "nothing drawn";
        // The outline: the disc inside the lit pixels' box.
        const double outline = 3.14159 / 4 * (x1 - x0 + 1) * (y1 - y0 + 1);
        // Keeps the check on coverage from passing on a tiny blob, which would fill its own small
        // outline.
        EXPECT_GT(x1 - x0, image.height() / 2);
        EXPECT_GE(lit, 0.6 * outline) << lit << " of " << outline;
    }
}

// --background: the picture's corner is the background's colour, the model
// opaque over it; transparent leaves nothing behind the model (alpha 0), and
// the thumbnailer's entry asks for it.
TEST_F(Cli, RenderDrawsOnTheBackgroundAskedFor) {
    // The corner's alpha matters as much as its colour: black and transparent differ in nothing
    // else.
    const struct {
        const char* background;
        Rgba corner;
    } cases[] = {
        {"black", {0, 0, 0, 255}},
        {"grey", {64, 64, 64, 255}},
        {"white", {255, 255, 255, 255}},
        {"transparent", {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.background);
        const std::string png = m_oDir.file(std::string(c.background) + ".png");
        const CliRun r =
            runCli({"render", m_sCube, png, "--background", c.background, "--size", "160x120"});
        ASSERT_EQ(r.status, 0) << r.err;
        const PngPicture image(png);
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.pixel(2, 2), c.corner);
        // The centre of the picture lies on the cube, which must be opaque even where the
        // background is not.
        const Rgba face = image.pixel(80, 60);
        EXPECT_GT(face.r, 150);
        EXPECT_EQ(face.a, 255);
    }
    const CliRun wrong = runCli({"render", m_sCube, "x.png", "--background", "blue"});
    EXPECT_EQ(wrong.status, 2);
    EXPECT_NE(wrong.err.find("unknown background 'blue'"), std::string::npos) << wrong.err;

    // The thumbnailer's command, as a file manager runs it.
    const std::string entry = readFile(sourcePath("Desktop/Resources/nemra.thumbnailer.in"));
    const size_t at = entry.find("Exec=nemra-cli ");
    ASSERT_NE(at, std::string::npos) << entry;
    // "Exec=nemra-cli " is 15 characters long, so this takes the rest of that line. The program's
    // name is dropped because runCli puts it in front itself.
    std::istringstream line(entry.substr(at + 15, entry.find('\n', at) - at - 15));
    std::vector<std::string> args;
    for (std::string word; line >> word;)
        args.push_back(word);
    const std::string thumb = m_oDir.file("thumb.png");
    // Puts real values in place of the placeholders, as the caller of a thumbnailer does. Whole
    // words are compared, so a placeholder joined to other text in the entry would stay as it is.
    for (std::string& arg : args) {
        if (arg == "%i")
            arg = m_sCube;
        else if (arg == "%o")
            arg = thumb;
        else if (arg == "%sx%s")
            arg = "128x128";
    }
    const CliRun thumbnail = runCli(args);
    ASSERT_EQ(thumbnail.status, 0) << thumbnail.err;
    const PngPicture image(thumb);
    ASSERT_EQ(image.width(), 128);
    // Nothing in this test adds --background to the command, so a clear corner proves that the
    // entry itself asks for it.
    EXPECT_EQ(image.pixel(1, 1).a, 0);
    EXPECT_EQ(image.pixel(64, 64).a, 255);
}

// --up y: a model standing along +y stands in Front; with +z up (the start)
// Front looks along its height.
TEST_F(Cli, RenderStandsAYUpModelUpWithUpY) {
    const std::string tall = m_oDir.file("tall.stl");
    writeFile(tall, binaryStl(boxTriangles(1, 4, 1)));
    // The box measures 1 x 4 x 1. With y up, Front shows 4 over 1, hence 3 to 5; with z up it
    // shows the square end, hence 0.6 to 1.6. The row without options must behave as z does.
    const struct {
        std::vector<std::string> up;
        double minRatio, maxRatio; // the picture's height over its width
    } cases[] = {
        {{"--up", "y"}, 3.0, 5.0},
        {{"--up", "z"}, 0.6, 1.6},
        {{}, 0.6, 1.6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.up.empty() ? "none" : c.up[1]);
        const std::string png = m_oDir.file("tall.png");
        // The same file name is used for each case, so a later picture replaces the earlier one.
        std::vector<std::string> args = {"render", tall,      png,      "--view",
                                         "front",  "--ortho", "--size", "200x200"};
        args.insert(args.end(), c.up.begin(), c.up.end());
        const CliRun r = runCli(args);
        ASSERT_EQ(r.status, 0) << r.err;
        const PngPicture image(png);
        int x0 = 200, x1 = -1, y0 = 200, y1 = -1;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixel(x, y) != kBlack)
                    x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y),
                    y1 = std::max(y1, y);
        ASSERT_GT(x1, x0);
        const double ratio = double(y1 - y0 + 1) / double(x1 - x0 + 1);
        EXPECT_GE(ratio, c.minRatio);
        EXPECT_LE(ratio, c.maxRatio);
    }
    // Only the refusal matters here: x is not among the axes accepted, and the message must quote
    // it.
    const CliRun wrong = runCli({"render", tall, "x.png", "--up", "x"});
    EXPECT_EQ(wrong.status, 2);
    EXPECT_NE(wrong.err.find("unknown up axis 'x'"), std::string::npos) << wrong.err;
}

// The axes indicator is in a picture only when asked for (--axes).
TEST_F(Cli, RenderDrawsTheAxesIndicatorOnlyWhenAsked) {
    for (const bool asked : {false, true}) {
        SCOPED_TRACE(asked);
        const std::string png = m_oDir.file("axes.png");
        std::vector<std::string> args = {"render", m_sCube, png, "--size", "400x400"};
        if (asked)
            args.push_back("--axes");
        const CliRun r = runCli(args);
        ASSERT_EQ(r.status, 0) << r.err;
        const PngPicture image(png);
        int red = 0, green = 0;
        // Looks at the bottom left 100 x 100 pixels of the 400 x 400 picture, where the indicator
        // is drawn; rows count from the top, so the lowest are 300 to 399.
        for (int y = 300; y < 400; ++y)
            for (int x = 0; x < 100; ++x) {
                red += image.pixel(x, y) == Rgba{255, 0, 0, 255};
                green += image.pixel(x, y) == Rgba{0, 255, 0, 255};
            }
        // Equality demands both outcomes: more than 20 pure red pixels with --axes, and at most 20
        // without it.
        EXPECT_EQ(red > 20, asked) << red;
        EXPECT_EQ(green > 20, asked) << green;
    }
}

// STEP and IGES through the helper: described and drawn (the thumbnailer
// renders through render) at the detail asked for, a file the kernel crashes
// on said as such while nemra-cli ends as for any damaged file.
TEST_F(Cli, StepAndIgesAreReadAtTheDetailAskedForAndACrashOfTheReaderIsSaid) {
    // The helper program writes its set of CAD files into this test's folder, so they exist only
    // after this call. The path is quoted for the shell.
    const std::string command = std::string(NEMRA_MAKE_CAD_FIXTURES) + " '" + m_oDir.path() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const std::string cylinder = m_oDir.file("cylinder.step");
    // Returns the number that follows "faces: ", which is 7 characters long; stoi stops at the end
    // of the digits. A missing line gives -1, which the first check on coarse rejects.
    const auto faces = [&](const char* detail) {
        const CliRun run = runCli({"info", cylinder, "--cad-detail", detail});
        EXPECT_EQ(run.status, 0) << run.err;
        const size_t at = run.out.find("faces: ");
        return at == std::string::npos ? -1 : std::stoi(run.out.substr(at + 7));
    };
    // A cylinder's curved side is approximated by flat triangles, so their number must rise with
    // the detail. A box would give the same count at each level.
    const int coarse = faces("coarse");
    EXPECT_GT(coarse, 0);
    EXPECT_GT(faces("normal"), coarse);
    EXPECT_GT(faces("fine"), faces("normal"));
    const CliRun wrong = runCli({"info", cylinder, "--cad-detail", "medium"});
    EXPECT_EQ(wrong.status, 2);
    EXPECT_NE(wrong.err.find("coarse, normal or fine"), std::string::npos) << wrong.err;

    const std::string picture = m_oDir.file("box.png");
    // The IGES file takes the same path as STEP, up to a written picture.
    EXPECT_EQ(runCli({"render", m_oDir.file("box.igs"), picture}).status, 0);
    EXPECT_FALSE(readFile(picture).empty());

    const std::string box = readFile(m_oDir.file("box.step"));
    const std::string crashing = m_oDir.file("crash.stp");
    // Keeps the header of a real STEP file up to and including "DATA;", 5 characters, so that it
    // is still taken for STEP. The new body has ids beyond 32 bits, 4294967297 being 2^32 + 1, and
    // a solid that refers to itself.
    writeFile(crashing, box.substr(0, box.find("DATA;") + 5) +
                            "\n#999999999999=CARTESIAN_POINT('',(0.,0.,0.));\n"
                            "#4294967297=MANIFOLD_SOLID_BREP('',#4294967297);\n"
                            "ENDSEC;\nEND-ISO-10303-21;\n");
    const CliRun crashed = runCli({"info", crashing});
    // An ordinary status 1 shows that nemra-cli outlived the crash and reported it.
    EXPECT_EQ(crashed.status, 1);
    EXPECT_NE(crashed.err.find("the CAD reader crashed reading the file"), std::string::npos)
        << crashed.err;
}

// Every command that reads a mesh says what the reader found wrong, and a
// file read as another type than its name says gets a note and goes on.
TEST_F(Cli, ReadErrorsSayWhatIsWrongAndWhere) {
    const std::string cut = m_oDir.file("cut.stl");
    // 84 bytes of header and count plus 7 facets of 50 bytes make 434, while the count still says
    // 12.
    writeFile(cut, binaryStl(cubeTriangles()).substr(0, 84 + 7 * 50));
    const std::string reason = ": the file is damaged or not a mesh: the file ends after 7 of "
                               "the 12 facets its header "
                               "promises\n";
    // The three commands must give the same sentence, so the reader's reason has to reach each of
    // them unchanged.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"info", cut},
          std::vector<std::string>{"convert", cut, m_oDir.file("out.obj")},
          std::vector<std::string>{"render", cut, m_oDir.file("out.png")}}) {
        SCOPED_TRACE(args.front());
        const CliRun r = runCli(args);
        EXPECT_EQ(r.status, 1);
        // Compares all of standard error, so a second message or a missing newline fails as well.
        EXPECT_EQ(r.err, "nemra-cli: " + cut + reason);
    }
    // The name has no ending, so the type can come only from the bytes. The file is sound: the
    // status stays 0 and the note goes to standard error, apart from the counts.
    const std::string hidden = m_oDir.file("scan");
    writeFile(hidden, binaryStl(cubeTriangles()));
    const CliRun r = runCli({"info", hidden});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("faces: 12\n"), std::string::npos) << r.out;
    EXPECT_EQ(r.err, "nemra-cli: " + hidden + ": its bytes are STL: read as STL\n");
}

// A convert into a type that cannot keep the mesh's colours writes the file
// and says what it did not keep on standard error.
TEST_F(Cli, ConvertSaysWhatTheTypeCannotKeep) {
    const std::string coloured = m_oDir.file("faces.off");
    // One triangle whose face is red; the vertices have no colour, so the message may name the
    // faces' colours alone.
    writeFile(coloured, "OFF\n3 1 0\n0 0 0\n1 0 0\n0 1 0\n3 0 1 2 255 0 0\n");
    const std::string out = m_oDir.file("out.stl");
    const CliRun r = runCli({"convert", coloured, out});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "nemra-cli: " + out + ": not kept in STL: the faces' colours\n");
    EXPECT_FALSE(readFile(out).empty());
    // PLY can hold colours per face, so the same mesh must convert without a word. This shows that
    // the note depends on the target type and not on the input.
    const CliRun kept = runCli({"convert", coloured, m_oDir.file("out.ply")});
    EXPECT_EQ(kept.status, 0);
    EXPECT_EQ(kept.err, "");
}
