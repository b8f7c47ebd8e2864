// Loading STL files through NObject::load: every valid form gives its mesh,
// every damaged or hostile file gives a non-zero result and an empty mesh,
// and no load hangs or keeps a file open.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "base/NMemoryFile.h"
#include "base/NStatus.h"
#include "formats/NMeshLoad.h"
#include "NLoadOutcome.h"
#include "scene/NObject.h"
#include "test_stl_support.h"
#include "TestFiles.h"

namespace {

const Triangle kTriangle{{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}};

std::string withCount(std::string bytes, uint32_t count) {
    std::memcpy(&bytes[80], &count, 4);
    return bytes;
}

std::string replaceAll(std::string s, const std::string& from, const std::string& to) {
    for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
    return s;
}

// One ASCII facet over the given corner texts.
std::string asciiFacet(const char* a, const char* b, const char* c) {
    return std::string("facet normal 0 0 1\n outer loop\n  vertex ") + a + "\n  vertex " + b +
           "\n  vertex " + c + "\n endloop\nendfacet\n";
}

} // namespace

TEST(StlLoading, ValidFilesGiveTheirMesh) {
    const std::vector<Triangle> cube = cubeTriangles();
    const std::string ascii = asciiStl(cube, "cube");
    const std::string facets =
        ascii.substr(ascii.find('\n') + 1, ascii.rfind("endsolid") - ascii.find('\n') - 1);
    struct Case {
        const char* what;
        std::string bytes;
        int faces; // facets in the file
        int vn;
        int fn;
    };
    const Case cases[] = {
        {"binary", binaryStl(cube), 12, 8, 12},
        {"binary whose header says solid", binaryStl(cube, "solid cube"), 12, 8, 12},
        {"binary header of 80 letters", binaryStl(cube, std::string(80, 'x')), 12, 8, 12},
        {"ASCII", ascii, 12, 8, 12},
        {"ASCII with CR LF", replaceAll(ascii, "\n", "\r\n"), 12, 8, 12},
        {"ASCII with CR", replaceAll(ascii, "\n", "\r"), 12, 8, 12},
        {"ASCII without endsolid", "solid cube\n" + facets, 12, 8, 12},
        {"ASCII ending in endfacet", "solid cube\n" + facets.substr(0, facets.size() - 1), 12, 8,
         12},
        {"ASCII with tabs and no name",
         replaceAll(replaceAll(ascii, " ", "\t"), "solid\tcube", "solid"), 12, 8, 12},
        {"ASCII of two solids",
         "solid a\n" + facets + "endsolid a\nsolid b\n" + asciiFacet("5 5 5", "6 5 5", "5 6 5") +
             "endsolid b\n",
         13, 11, 13},
        {"ASCII after blank lines", "\n\nsolid s\n" + asciiFacet("0 0 0", "1 0 0", "0 1 0"), 1, 3,
         1},
        {"ASCII after a byte-order mark", "\xEF\xBB\xBF" + ascii, 12, 8, 12},
        {"binary of no facets", binaryStl({}), 0, 0, 0},
        {"ASCII of no facets", "solid empty\nendsolid empty\n", 0, 0, 0},
    };
    TempDir dir;
    for (const Case& c : cases) {
        writeFile(dir.file("m.stl"), c.bytes);
        NObject object;
        const int before = openDescriptors();
        ASSERT_EQ(object.load(dir.file("m.stl").c_str()), NStatusOk) << c.what;
        EXPECT_EQ(openDescriptors(), before) << c.what;
        const Nemra& m = object.m_oMesh;
        EXPECT_EQ(m.face.size(), size_t(c.faces)) << c.what;
        EXPECT_EQ(m.vert.size(), size_t(c.vn)) << c.what;
        EXPECT_EQ(m.vn, c.vn) << c.what;
        EXPECT_EQ(m.fn, c.fn) << c.what;
        EXPECT_EQ(loadOutcomeFault(m, NStatusOk), "") << c.what;
        if (c.faces >= 12) {
            EXPECT_EQ(m.bbox.min, vcg::Point3f(-1, -1, -1)) << c.what;
        }
    }
}

// Facets come in file order, each with three corners of its own, and the
// corners keep the file's exact values.
TEST(StlLoading, AsciiNumbersAreReadExactly) {
    TempDir dir;
    writeFile(dir.file("m.stl"), "solid n\n" +
                                     asciiFacet("1.5e-3 -2 +3", "2.5E-1 1E2 7", "0 .25 -0") +
                                     "endsolid n\n");
    NObject object;
    ASSERT_EQ(object.load(dir.file("m.stl").c_str()), NStatusOk);
    const Nemra& m = object.m_oMesh;
    ASSERT_EQ(m.fn, 1);
    EXPECT_EQ(m.face[0].cP(0), vcg::Point3f(1.5e-3f, -2, 3));
    EXPECT_EQ(m.face[0].cP(1), vcg::Point3f(0.25f, 100, 7));
    EXPECT_EQ(m.face[0].cP(2), vcg::Point3f(0, 0.25f, 0));
}

TEST(StlLoading, DamagedFilesGiveAnEmptyMesh) {
    const std::string ascii = asciiStl({kTriangle, kTriangle}, "t");
    const std::string binary = binaryStl(std::vector<Triangle>(100, kTriangle));
    // Corners whose bytes are all below 128, so the cut file takes the ASCII
    // path: its NUL bytes give it away.
    std::string solidHeaderCut = binaryStl(
        std::vector<Triangle>(30, Triangle{{{0, 0, 0}, {2, 0, 0}, {0, 2, 0}}}), "solid x");
    solidHeaderCut.resize(solidHeaderCut.size() - 20);
    const float nan = std::nanf("");
    const float inf = HUGE_VALF;
    struct Case {
        const char* what;
        std::string bytes;
        int status;
    };
    const Case cases[] = {
        {"ASCII cut in a vertex", ascii.substr(0, ascii.rfind("vertex") + 9), NStatusDamaged},
        {"ASCII cut in a normal", ascii.substr(0, ascii.rfind("normal") + 10), NStatusDamaged},
        {"ASCII cut before endfacet", ascii.substr(0, ascii.rfind("endfacet")), NStatusDamaged},
        {"ASCII cut before endloop", ascii.substr(0, ascii.rfind("endloop")), NStatusDamaged},
        {"binary cut in the last facet", binary.substr(0, binary.size() - 20), NStatusDamaged},
        {"binary without its last facet", binary.substr(0, binary.size() - 50), NStatusDamaged},
        {"binary with a count but no facets", withCount(binaryStl({}), 3), NStatusDamaged},
        {"binary count wrapping round 32 bits", withCount(binaryStl({kTriangle}), 0x80000001u),
         NStatusDamaged},
        {"binary whose header says solid, cut short", solidHeaderCut, NStatusDamaged},
        {"shorter than a header", std::string("\x01\x02\x03\xff", 4), NStatusDamaged},
        {"text that is no STL", "hello world\n1 2 3 4 5 6 7 8 9\n", NStatusDamaged},
        {"a bare newline", "\n", NStatusDamaged},
        {"binary NaN", binaryStl({Triangle{{{0, 0, 0}, {nan, 0, 0}, {0, 1, 0}}}}), NStatusDamaged},
        {"binary infinity", binaryStl({Triangle{{{0, 0, -inf}, {1, 0, 0}, {0, 1, 0}}}}),
         NStatusDamaged},
        {"ASCII nan", "solid n\n" + asciiFacet("0 0 0", "nan 0 0", "0 1 0"), NStatusDamaged},
        {"ASCII inf", "solid n\n" + asciiFacet("0 0 0", "1 -inf 0", "0 1 0"), NStatusDamaged},
        {"ASCII beyond float", "solid n\n" + asciiFacet("0 0 0", "1 0 1e39", "0 1 0"),
         NStatusDamaged},
    };
    TempDir dir;
    writeFile(dir.file("good.stl"), binaryStl(cubeTriangles()));
    HangGuard guard;
    for (const Case& c : cases) {
        writeFile(dir.file("m.stl"), c.bytes);
        // The file itself, and the viewer's in-memory copy of it, which the
        // ASCII reader maps (NSealedMapping) instead of reading it once.
        NMemoryFile memory;
        int held = NStatusOk;
        ASSERT_TRUE(memory.holdFile(dir.file("m.stl").c_str(), held)) << c.what;
        for (const bool inMemory : {false, true}) {
            const std::string what = c.what + std::string(inMemory ? ", in memory" : "");
            NObject object;
            ASSERT_EQ(object.load(dir.file("good.stl").c_str()), NStatusOk);
            const int before = openDescriptors();
            const int status = inMemory ? loadMesh(object.m_oMesh, memory.path().c_str(),
                                                   dir.file("m.stl").c_str())
                                        : object.load(dir.file("m.stl").c_str());
            EXPECT_EQ(status, c.status) << what;
            EXPECT_EQ(loadOutcomeFault(object.m_oMesh, c.status), "") << what;
            EXPECT_TRUE(object.m_oMesh.face.empty()) << what;
            EXPECT_EQ(openDescriptors(), before) << what;
        }
    }
}

// Directories, devices and pipes are no files to read: refused at once, even
// under a name that ends in .stl.
TEST(StlLoading, ThingsThatAreNotFilesAreRefused) {
    TempDir dir;
    ASSERT_EQ(mkdir(dir.file("folder.stl").c_str(), 0755), 0);
    ASSERT_EQ(symlink("/dev/zero", dir.file("zero.stl").c_str()), 0);
    ASSERT_EQ(symlink("/dev/null", dir.file("null.stl").c_str()), 0);
    ASSERT_EQ(mkfifo(dir.file("pipe.stl").c_str(), 0644), 0);
    HangGuard guard;
    const struct {
        const char* name;
        int status; // what the message says it is
    } cases[] = {{"folder.stl", NStatusFileIsFolder}, {"zero.stl", NStatusNotRegularFile},
                 {"null.stl", NStatusNotRegularFile}, {"pipe.stl", NStatusNotRegularFile},
                 {"missing.stl", NStatusNoSuchFile},  {"missing/in/folder.stl", NStatusNoSuchFile}};
    for (const auto& c : cases) {
        NObject object;
        const int before = openDescriptors();
        EXPECT_EQ(object.load(dir.file(c.name).c_str()), c.status) << c.name;
        EXPECT_EQ(loadOutcomeFault(object.m_oMesh, c.status), "") << c.name;
        EXPECT_EQ(openDescriptors(), before) << c.name;
    }
}

// A count the mesh's int counters cannot hold is refused before anything is
// allocated. The file is sparse: its size is real, its blocks are not.
TEST(StlLoading, FacetCountBeyondTheMeshIsTooLarge) {
    TempDir dir;
    const uint32_t count = 800000000u; // 2.4 billion vertices
    writeFile(dir.file("big.stl"), withCount(binaryStl({}), count));
    ASSERT_EQ(truncate(dir.file("big.stl").c_str(), off_t(84) + off_t(50) * count), 0);
    NObject object;
    EXPECT_EQ(object.load(dir.file("big.stl").c_str()), NStatusTooLarge);
    EXPECT_EQ(loadOutcomeFault(object.m_oMesh, NStatusTooLarge), "");
}

// A number of any length or spelling is read as strtof reads it, or the file
// is refused; it is never cut into two numbers or read as another value.
TEST(StlLoading, AsciiNumbersOfAnyLengthAreReadAsStrtofReadsThem) {
    const std::string zeros300(300, '0');
    const std::string digits5000 = "0." + std::string(4998, '3');
    const std::vector<std::string> spellings = {
        "1." + zeros300 + "5",
        zeros300 + "1.5",
        "-" + zeros300 + "2.25",
        "+" + zeros300 + "7",
        "0." + zeros300 + "1e301",
        "1" + zeros300 + "e-300",
        "123456789012345678901234567890",
        "3.14159265358979323846264338327950288419716939937510582097494459",
        "1.00000005960464477539062500000000000000000000000000000000000001",
        "1.000000059604644775390625", // half-way between two floats: to even
        digits5000,
        "1e-50", // below the smallest float: 0
        "1.4e-45",
        "-0",
        "0x1.8p1",
        "+.5E+2",
        "17.",
    };
    for (const std::string& text : spellings) {
        SCOPED_TRACE(text.substr(0, 40) + "… (" + std::to_string(text.size()) + " characters)");
        const float expected = std::strtof(text.c_str(), nullptr);
        ASSERT_TRUE(std::isfinite(expected));
        // The number as the last vertex's first coordinate, where a reader
        // that cuts it would take its rest for the next coordinate.
        const std::string corner = text + " 2 3";
        TempDir dir;
        writeFile(dir.file("m.stl"),
                  "solid n\n" + asciiFacet("0 0 0", "1 0 0", corner.c_str()) + "endsolid n\n");
        NObject object;
        ASSERT_EQ(object.load(dir.file("m.stl").c_str()), NStatusOk);
        ASSERT_EQ(object.m_oMesh.fn, 1);
        const vcg::Point3f p = object.m_oMesh.face[0].cP(2);
        EXPECT_EQ(std::memcmp(&p[0], &expected, sizeof expected), 0) << p[0] << " " << expected;
        EXPECT_EQ(p[1], 2.0f);
        EXPECT_EQ(p[2], 3.0f);
    }

    // Spellings that are no finite number, and a word longer than any
    // number the reader takes: refused.
    const std::vector<std::string> refused = {
        "inf",
        "-Infinity",
        "nan",
        "NAN(123)",
        "1e39",
        "-" + zeros300 + "1e39",
        "1" + std::string(70000, '0'),
    };
    for (const std::string& text : refused) {
        SCOPED_TRACE(text.substr(0, 40) + " (" + std::to_string(text.size()) + " characters)");
        const std::string corner = text + " 2 3";
        TempDir dir;
        writeFile(dir.file("m.stl"),
                  "solid n\n" + asciiFacet("0 0 0", corner.c_str(), "0 1 0") + "endsolid n\n");
        NObject object;
        EXPECT_EQ(object.load(dir.file("m.stl").c_str()), NStatusDamaged);
        EXPECT_EQ(object.m_oMesh.fn, 0);
    }
}
