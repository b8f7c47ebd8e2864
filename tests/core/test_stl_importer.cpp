// The mesh library's STL importer itself, as the project's patches leave it:
// each case here shows one fault of the unpatched importer.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "mesh/Nemra.h" // the mesh library's types, before its importer

#include <wrap/io_trimesh/import_stl.h>

#include "test_stl_support.h"
#include "TestFiles.h"

namespace {

using Importer = vcg::tri::io::ImporterSTL<Nemra>;

int openStl(Nemra& mesh, const std::string& path) {
    int mask = 0;
    return Importer::Open(mesh, path.c_str(), mask, nullptr);
}

const Triangle kTriangle{{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}};

} // namespace

// The first line of an ASCII file ends at LF, at CR, or at the end of the
// file; without a newline the importer used to wait for one for ever.
TEST(StlImporter, FilesWithoutNewlineEnd) {
    struct Case {
        const char* what;
        std::string bytes;
        int faces;
    };
    const std::string crOnly = "solid cr\r"
                               "facet normal 0 0 1\r outer loop\r"
                               "  vertex 0 0 0\r  vertex 1 0 0\r  vertex 0 1 0\r"
                               " endloop\rendfacet\rendsolid cr\r";
    const Case cases[] = {
        {"empty", "", 0},
        {"a bare solid", "solid", 0},
        {"short garbage", "x\x01y", 0},
        {"CR line ends", crOnly, 1},
    };
    HangGuard guard;
    for (const Case& c : cases) {
        TempDir dir;
        writeFile(dir.file("m.stl"), c.bytes);
        Nemra mesh;
        EXPECT_EQ(openStl(mesh, dir.file("m.stl")), Importer::E_NOERROR) << c.what;
        EXPECT_EQ(mesh.fn, c.faces) << c.what;
    }
}

// The binary size test: 84 + 50 * count must equal the file size in 64 bits.
// In 32 bits these counts wrapped round to the size of a tiny file and asked
// for gigabytes.
TEST(StlImporter, WrappedFacetCountsAreNotBinary) {
    const uint32_t counts[] = {0x80000001u, 0x80000002u, 85899346u, 85899348u};
    for (uint32_t count : counts) {
        // One facet of bytes above 127, cut to the size the wrapped sum names.
        const uint64_t wrapped = (84u + 50ull * count) & 0xFFFFFFFFull;
        std::string bytes = binaryStl({kTriangle});
        bytes.resize(wrapped, '\xff');
        std::memcpy(&bytes[80], &count, 4);
        std::fill(bytes.begin() + 84, bytes.end(), '\xff');
        TempDir dir;
        writeFile(dir.file("m.stl"), bytes);

        bool binary = true;
        EXPECT_FALSE(Importer::IsSTLBinary(dir.file("m.stl").c_str(), binary) && binary) << count;
        Nemra mesh;
        EXPECT_NE(openStl(mesh, dir.file("m.stl")), Importer::E_NOERROR) << count;
        EXPECT_EQ(mesh.fn, 0) << count;
    }
}

// The binary-or-ASCII test looked at four bytes more than it had read, so a
// small ASCII file failed whenever the stack held high bytes there.
TEST(StlImporter, SmallAsciiFilesLoadWhateverTheStackHolds) {
    TempDir dir;
    for (size_t facets : {1u, 2u, 5u}) {
        const std::vector<Triangle> tris(facets, kTriangle);
        writeFile(dir.file("m.stl"), asciiStl(tris, "s"));
        for (unsigned char junk : {0x00, 0xA5, 0xFF}) {
            Nemra mesh;
            fillStack(junk);
            EXPECT_EQ(openStl(mesh, dir.file("m.stl")), Importer::E_NOERROR) << facets;
            EXPECT_EQ(mesh.fn, static_cast<int>(facets)) << facets;
        }
    }
    // Shorter than a binary header: nothing past the file's end is looked at.
    for (const char* text : {"solid\n", "solid a\nendsolid a\n", "s\n"}) {
        writeFile(dir.file("m.stl"), text);
        fillStack(0xFF);
        bool binary = true;
        EXPECT_TRUE(Importer::IsSTLBinary(dir.file("m.stl").c_str(), binary)) << text;
        EXPECT_FALSE(binary) << text;
    }
}

// A header of 80 letters with no NUL among them was read on past its end.
// The facet's bytes are letters too, so that no NUL lies in the stack where
// the header's buffer ends.
TEST(StlImporter, HeaderWithoutNulStaysInItsBuffer) {
    std::string bytes = std::string(80, 'H') + std::string(4, '\0') + std::string(50, 'A');
    bytes[80] = 1;
    TempDir dir;
    writeFile(dir.file("m.stl"), bytes);
    for (unsigned char junk : {0x41, 0xFF}) {
        fillStack(junk);
        Nemra mesh;
        EXPECT_EQ(openStl(mesh, dir.file("m.stl")), Importer::E_NOERROR);
        EXPECT_EQ(mesh.fn, 1);
    }
}

// Every file the importer opens is closed again, whether the load works or not.
TEST(StlImporter, ClosesEveryFileItOpens) {
    TempDir dir;
    std::string truncatedBinary = binaryStl(std::vector<Triangle>(100, kTriangle));
    truncatedBinary.resize(truncatedBinary.size() - 30);
    std::string truncatedAscii = asciiStl({kTriangle, kTriangle});
    truncatedAscii.resize(truncatedAscii.size() / 2);
    const std::string files[] = {
        binaryStl(cubeTriangles()),     asciiStl(cubeTriangles()), truncatedBinary, truncatedAscii,
        std::string(40, '\xff') + "\n",
    };
    for (const std::string& bytes : files) {
        writeFile(dir.file("m.stl"), bytes);
        const int before = openDescriptors();
        Nemra mesh;
        openStl(mesh, dir.file("m.stl"));
        EXPECT_EQ(openDescriptors(), before) << bytes.size() << " bytes";
    }
}

// A binary file that holds fewer facets than its count, yet is close enough
// in size to pass as binary, used to give faces of uninitialised corners.
TEST(StlImporter, TruncatedBinaryIsAnError) {
    struct Case {
        const char* what;
        size_t facets;
        size_t cut;
        bool ok;
    };
    const Case cases[] = {
        {"last facet cut short", 100, 30, false},
        {"last facet missing", 100, 50, false},
        {"two bytes of attribute missing", 100, 2, false},
        {"extra bytes after the count's facets", 100, 0, true},
        // Enough facets to be read in ranges side by side: the cut is in
        // the last range.
        {"the last of many facets cut short", 30000, 30, false},
        {"many facets, extra bytes after them", 30000, 0, true},
    };
    for (const Case& c : cases) {
        std::vector<Triangle> tris(c.facets, Triangle{{{0.5f, 0, 0}, {1, 0, 0}, {0, 1, 0}}});
        std::string bytes = binaryStl(tris);
        if (c.cut)
            bytes.resize(bytes.size() - c.cut);
        else
            bytes.append(20, '\0');
        TempDir dir;
        writeFile(dir.file("m.stl"), bytes);
        Nemra mesh;
        const int rc = openStl(mesh, dir.file("m.stl"));
        EXPECT_EQ(rc == Importer::E_NOERROR, c.ok) << c.what << ": " << rc;
        if (c.ok) {
            EXPECT_EQ(mesh.fn, static_cast<int>(c.facets)) << c.what;
        }
    }
}

// An ASCII facet counts only when it is complete; one that ends the file
// without "endsolid" or a final newline is complete all the same.
TEST(StlImporter, AsciiFacetAtTheEndOfTheFile) {
    const std::string facet = "facet normal 0 0 1\n outer loop\n"
                              "  vertex 0 0 0\n  vertex 1 0 0\n  vertex 0 1 0\n"
                              " endloop\n";
    struct Case {
        const char* what;
        std::string bytes;
        bool ok;
        int faces;
    };
    const Case cases[] = {
        {"with endsolid", "solid t\n" + facet + "endfacet\n" + facet + "endfacet\nendsolid t\n",
         true, 2},
        {"no endsolid", "solid t\n" + facet + "endfacet\n" + facet + "endfacet\n", true, 2},
        {"no final newline", "solid t\n" + facet + "endfacet\n" + facet + "endfacet", true, 2},
        {"cut before endfacet", "solid t\n" + facet + "endfacet\n" + facet, false, 0},
        {"cut before endloop",
         "solid t\n" + facet + "endfacet\n" + facet.substr(0, facet.rfind(" endloop")), false, 0},
        {"cut in a vertex", "solid t\n" + facet + "endfacet\n" + facet.substr(0, 50), false, 0},
        {"cut in a normal", "solid t\n" + facet + "endfacet\nfacet normal 0 0", false, 0},
    };
    for (const Case& c : cases) {
        TempDir dir;
        writeFile(dir.file("m.stl"), c.bytes);
        Nemra mesh;
        const int rc = openStl(mesh, dir.file("m.stl"));
        EXPECT_EQ(rc == Importer::E_NOERROR, c.ok) << c.what << ": " << rc;
        if (c.ok) {
            EXPECT_EQ(mesh.fn, c.faces) << c.what;
        }
    }
}

// NaN and infinite corners are refused while they are read, in both forms.
TEST(StlImporter, NonFiniteCornersAreAnError) {
    const float nan = std::nanf("");
    const float inf = HUGE_VALF;
    const std::string facet = "facet normal 0 0 1\n outer loop\n  vertex 0 0 0\n  vertex %s\n"
                              "  vertex 0 1 0\n endloop\nendfacet\n";
    struct Case {
        const char* what;
        std::string bytes;
    };
    auto ascii = [&](const char* corner) {
        char text[200];
        std::snprintf(text, sizeof text, facet.c_str(), corner);
        return "solid n\n" + std::string(text) + "endsolid n\n";
    };
    // Enough facets to be read in ranges side by side, one not finite in a
    // range of its own.
    auto many = [&](size_t at, float c) {
        std::vector<Triangle> tris(30000, kTriangle);
        tris[at][1][2] = c;
        return binaryStl(tris);
    };
    const Case cases[] = {
        {"binary NaN", binaryStl({kTriangle, Triangle{{{0, 0, 0}, {1, nan, 0}, {0, 1, 0}}}})},
        {"binary NaN, the last of many facets", many(29999, nan)},
        {"binary infinity amid many facets", many(15001, inf)},
        {"binary infinity", binaryStl({Triangle{{{0, 0, 0}, {1, 0, 0}, {0, 1, -inf}}}})},
        {"ASCII nan", ascii("nan 0 0")},
        {"ASCII -inf", ascii("1 -inf 0")},
        {"ASCII infinity", ascii("1 0 INFINITY")},
        {"ASCII beyond float", ascii("1 0 1e39")},
    };
    for (const Case& c : cases) {
        TempDir dir;
        writeFile(dir.file("m.stl"), c.bytes);
        Nemra mesh;
        EXPECT_EQ(openStl(mesh, dir.file("m.stl")), Importer::E_MALFORMED) << c.what;
    }
}

// The form tests are public: one that cannot open its file says so instead
// of reading through a null stream.
TEST(StlImporter, FormTestsOfAMissingFileFail) {
    TempDir dir;
    const std::string missing = dir.file("missing.stl");
    bool binary = true, colored = true, magics = true;
    EXPECT_FALSE(Importer::IsSTLBinary(missing.c_str(), binary));
    EXPECT_FALSE(Importer::IsSTLColored(missing.c_str(), colored, magics));
    int mask = 0;
    EXPECT_FALSE(Importer::LoadMask(missing.c_str(), mask));
}

// An ASCII file may hold several solids, each closed by "endsolid" with its
// name, with another, or bare; the next may be unnamed or have a name of
// several words. Every facet of every solid is read, in file order.
TEST(StlImporter, EverySolidOfAnAsciiFileIsRead) {
    auto facet = [](int i) {
        const std::string x = std::to_string(10 * i);
        return "  facet normal 0 0 1\n    outer loop\n      vertex " + x + " 0 0\n      vertex " +
               x + " 1 0\n      vertex " + x + " 0 1\n    endloop\n  endfacet\n";
    };
    struct Case {
        const char* what;
        std::vector<std::string> between; // the lines between one solid and the next
        const char* last;                 // the file's last line
        int facetsPerSolid;
    };
    const Case cases[] = {
        {"named", {"endsolid a\nsolid b\n"}, "endsolid b\n", 1},
        {"bare", {"endsolid\nsolid b\n"}, "endsolid\n", 1},
        {"bare with CR LF", {"endsolid\r\nsolid b\r\n"}, "endsolid\r\n", 1},
        {"bare, the next unnamed", {"endsolid\nsolid\n"}, "endsolid\n", 2},
        {"named, the next unnamed", {"endsolid a\nsolid\n"}, "endsolid\n", 1},
        {"names of several words",
         {"endsolid part one\nsolid part two\n"},
         "endsolid part two\n",
         2},
        {"upper case", {"ENDSOLID A\nSOLID B\n"}, "ENDSOLID B\n", 1},
        {"names that are keywords", {"endsolid facet\nsolid endsolid facet\n"}, "endsolid\n", 1},
        {"three, bare and named", {"endsolid\nsolid b\n", "endsolid b\nsolid c\n"}, "endsolid", 3},
        {"four, bare, no final newline",
         {"endsolid\nsolid b\n", "endsolid\nsolid c\n", "endsolid\nsolid\n"},
         "endsolid",
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string bytes = "solid a\n";
        int facets = 0;
        for (size_t s = 0; s <= c.between.size(); ++s) {
            for (int k = 0; k < c.facetsPerSolid; ++k)
                bytes += facet(facets++);
            bytes += s < c.between.size() ? c.between[s] : c.last;
        }
        TempDir dir;
        writeFile(dir.file("m.stl"), bytes);
        Nemra mesh;
        ASSERT_EQ(openStl(mesh, dir.file("m.stl")), Importer::E_NOERROR);
        ASSERT_EQ(mesh.fn, facets);
        for (int i = 0; i < facets; ++i) {
            EXPECT_EQ(mesh.face[i].cP(0), vcg::Point3f(10.0f * i, 0, 0)) << "facet " << i;
            EXPECT_EQ(mesh.face[i].cP(2), vcg::Point3f(10.0f * i, 0, 1)) << "facet " << i;
        }
    }
}
