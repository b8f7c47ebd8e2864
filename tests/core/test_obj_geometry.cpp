// The project's OBJ reader gives what the library's importer gives, vertex
// for vertex, colour for colour, triangle for triangle and edge flag for
// edge flag, over generated files of every form it reads (materials and
// their libraries among them, which it does not open), however the file is
// cut into parts; and it leaves to the importer every file that uses
// what it does not read or that the importer refuses.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "base/NStatus.h"
#include "NObjGeometry.h"
#include "NObjLibrary.h"
#include "ScratchFilesystem.h"
#include "TestFiles.h"

namespace {

std::string number(std::mt19937& rng) {
    static const char* const spellings[] = {"1",          "-2.5", "+3",           "1e-3",
                                            "1.5E+2",     ".5",   "7.",           "-0",
                                            "0.30000001", "+.25", "3.4028234e38", "-1.17549435e-38",
                                            "12345678.9", "2x",   "0x1p3"};
    std::uniform_int_distribution<int> pick(0, int(std::size(spellings)) + 4);
    const int i = pick(rng);
    if (i < int(std::size(spellings)))
        return spellings[i];
    return std::to_string(std::uniform_real_distribution<float>(-100, 100)(rng));
}

// A corner of a face: its index forward or counted back, in one of the
// v, v/vt, v//vn and v/vt/vn forms.
std::string corner(std::mt19937& rng, int vertices) {
    std::uniform_int_distribution<int> which(1, vertices);
    const int v = which(rng);
    std::string index = rng() % 3 == 0 ? std::to_string(v - vertices - 1) : std::to_string(v);
    if (index[0] != '-' && rng() % 7 == 0)
        index = "+" + index;
    switch (rng() % 4) {
    case 0: return index;
    case 1: return index + "/1";
    case 2: return index + "//1";
    default: return index + "/1/1";
    }
}

// Lines of every form the reader takes, in any order, with blanks, tabs,
// CRLF ends and statements the importer passes over.
std::string generatedObj(unsigned seed, bool colours) {
    std::mt19937 rng(seed);
    std::string text = "# generated\n";
    int vertices = 0;
    const auto vertex = [&] {
        std::string line = (rng() % 9 == 0 ? "  v\t" : "v ") + number(rng) + " " + number(rng) +
                           (rng() % 5 == 0 ? "\t " : " ") + number(rng);
        if (colours && rng() % 4 != 0) {
            const bool bytes = rng() % 2 == 0;
            for (int k = 0; k < 3 + int(rng() % 2); ++k)
                line += " " + (bytes ? std::to_string(rng() % 300)
                                     : std::to_string(float(rng() % 1000) / 999.0f));
        }
        ++vertices;
        return line;
    };
    // The first vertex decides whether vertices are coloured.
    text += colours ? "v 0 0 0 1 0.5 0.25\n" : "v 0 0 0\n";
    ++vertices;
    for (int i = 0; i < 600; ++i) {
        std::string line;
        switch (vertices < 3 ? 0 : rng() % 12) {
        case 0:
        case 1:
        case 2:
        case 3: line = vertex(); break;
        case 4:
        case 5:
        case 6: {
            const int corners = 3 + int(rng() % 2);
            line = "f";
            for (int k = 0; k < corners; ++k)
                line += " " + corner(rng, vertices);
            break;
        }
        case 7: line = "f " + corner(rng, vertices) + " " + corner(rng, vertices); break;
        case 8: line = rng() % 2 ? "vt 0.5 0.25" : "vn 0 0 1"; break;
        case 9: {
            static const char* const passed[] = {"g part",
                                                 "o thing",
                                                 "s 1",
                                                 "s off",
                                                 "mtllib",
                                                 "usemtl",
                                                 "mtllib lib.mtl",
                                                 "mtllib missing.mtl lib.mtl",
                                                 "vp 0.5 0.5",
                                                 "# note",
                                                 "",
                                                 "   ",
                                                 "\t",
                                                 "x unknown statement"};
            // Where vertices are coloured, a material colours those that
            // follow without colours of their own: such a file is the
            // importer's.
            static const char* const materials[] = {"usemtl red", "usemtl blue", "usemtl none",
                                                    "usemtl two words"};
            if (!colours && rng() % 3 == 0)
                line = materials[rng() % std::size(materials)];
            else
                line = passed[rng() % std::size(passed)];
            break;
        }
        case 10: line = "f 1 1 2"; break;
        default: line = "f -1 -2 -3 -1"; break;
        }
        text += line + (rng() % 6 == 0 ? "\r\n" : "\n");
    }
    return text + "v 1 2 3"; // no line end after the last
}

// The vertices, their colours where the file has them, the triangles and
// their edge flags, as text: two meshes alike give the same.
std::string contents(const Nemra& mesh, bool colours) {
    std::string out;
    for (const NVertex& v : mesh.vert) {
        for (int k = 0; k < 3; ++k) {
            unsigned bits = 0;
            std::memcpy(&bits, &v.cP()[k], sizeof bits);
            out += std::to_string(bits) + " ";
        }
        if (colours)
            for (int k = 0; k < 4; ++k)
                out += std::to_string(int(v.cC()[k])) + " ";
        out += "\n";
    }
    for (const NFace& f : mesh.face) {
        for (int j = 0; j < 3; ++j)
            out += std::to_string(f.cV(j) - mesh.vert.data()) + (f.IsF(j) ? "f " : " ");
        out += "\n";
    }
    return out;
}

} // namespace

TEST(ObjGeometry, EveryFormIsReadAsTheImporterReadsIt) {
    TempDir dir;
    // The library the files name, and the one named after them, which the
    // importer reads and the project's reader does not.
    const std::string library = "newmtl red\nKd 1 0 0\nmap_Kd red.png\nnewmtl blue\nKd 0 0 1\n"
                                "Tr 0.5\nnewmtl two words\nKd 0 1 0\n";
    writeFile(dir.file("lib.mtl"), library);
    writeFile(dir.file("generated.mtl"), library);
    for (unsigned seed = 1; seed <= 12; ++seed) {
        const bool colours = seed % 3 == 0;
        const std::string text = generatedObj(seed, colours);
        const std::string path = dir.file("generated.obj");
        writeFile(path, text);
        Nemra library;
        ASSERT_EQ(importObjByLibrary(library, path.c_str(), nullptr, nullptr), NStatusOk) << seed;
        ASSERT_EQ(library.fileColours, colours) << seed;
        ASSERT_GT(library.fn, 0) << seed;
        EXPECT_TRUE(library.textures.empty()) << seed;
        const std::string expected = contents(library, colours);
        for (const size_t bytes : {size_t(64), size_t(333), size_t(4096), text.size() + 1}) {
            Nemra own;
            bool ownColours = !colours;
            ASSERT_TRUE(readObjGeometry(text.data(), text.size(), own, ownColours, bytes))
                << seed << ", parts of " << bytes;
            EXPECT_EQ(ownColours, colours) << seed;
            EXPECT_EQ(own.vn, library.vn) << seed;
            EXPECT_EQ(own.fn, library.fn) << seed;
            EXPECT_EQ(contents(own, colours), expected) << seed << ", parts of " << bytes;
        }
    }
}

// What the reader leaves to the importer, which reads it or names its
// fault: each would be read wrongly if taken.
TEST(ObjGeometry, FilesOfWhatItDoesNotReadAreLeftToTheImporter) {
    const std::string triangle = "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 1 1 0\nv 2 2 0\n";
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"a polygon of five corners", triangle + "f 1 2 4 5 3\n"},
        {"a line", triangle + "f 1 2 3\nl 1 2\n"},
        {"a q quad", triangle + "q 0 1 2 3\n"},
        {"a continued line", triangle + "f 1 2 \\\n3\n"},
        {"a continued comment", triangle + "# note \\\nf 1 2 3\n"},
        {"ZBrush colours", triangle + "f 1 2 3\n#MRGB ff102030ff405060\n"},
        {"a material colouring vertices", "v 0 0 0 1 0 0\nusemtl red\nv 1 0 0\nv 0 1 0\nf 1 2 3\n"},
        {"an index past the vertices", triangle + "f 1 2 9\n"},
        {"an index to a vertex not yet read", "v 0 0 0\nv 1 0 0\nf 1 2 3\nv 0 1 0\n"},
        {"an index counted back too far", triangle + "f -1 -2 -9\n"},
        {"an index of zero", triangle + "f 0 1 2\n"},
        {"an index beyond int", triangle + "f 1 2 4294967299\n"},
        {"an index of no digits", triangle + "f 1 2 x\n"},
        {"a vertex of two coordinates", triangle + "v 1 2\n"},
        {"a coordinate no number", triangle + "v 1 2 z\n"},
        {"a coordinate beyond a float", triangle + "v 1e50 0 0\n"},
        {"a coordinate not finite", triangle + "v nan 0 0\n"},
        {"a texture coordinate of one number", triangle + "vt 1\n"},
        {"a normal of two numbers", triangle + "vn 1 2\n"},
        {"a NUL in a statement", triangle + std::string("f 1 2 3\0 4\n", 11)},
        {"no vertex", "f 1 2 3\n"},
    };
    for (const auto& c : cases) {
        Nemra mesh;
        bool colours = false;
        EXPECT_FALSE(readObjGeometry(c.text.data(), c.text.size(), mesh, colours, 16)) << c.what;
        EXPECT_EQ(mesh.vert.size(), 0u) << c.what;
        EXPECT_EQ(mesh.face.size(), 0u) << c.what;
    }
}
