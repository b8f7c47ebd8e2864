// Saving: the writer chosen by the path's ending, what reaches the file, and
// that a failed save loses nothing and leaves nothing behind.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "base/NStatus.h"
#include "base/NVersion.h"
#include "ChildProcess.h"
#include "formats/NMeshSave.h"
#include "formats/NStatusText.h"
#include "scene/NObject.h"
#include "TestFiles.h"

namespace {

// Splits at line breaks and drops them. A break at the very end adds no empty entry, so "a\nb\n"
// gives 2 lines; the exact line count and the look at the last line in the STL test depend on
// that.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

// Follows symbolic links, so a link to a missing file counts as absent, and so does a path that
// stat cannot reach for some other reason.
bool exists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

// Gives a test its own folder and an object that already holds the cube. A failed load in SetUp is
// fatal, so the test's body does not run on an empty mesh. As cube.stl stays in the folder, the
// listings of m_oDir that tests compare must include it.
class Saving : public ::testing::Test {
protected:
    void SetUp() override {
        writeFile(m_oDir.file("cube.stl"), binaryStl(cubeTriangles()));
        ASSERT_EQ(m_oObject.load(m_oDir.file("cube.stl").c_str()), NStatusOk);
    }

    TempDir m_oDir;
    NObject m_oObject;
};

} // namespace

TEST_F(Saving, WriterChosenByTheEnding) {
    struct Case {
        const char* name;
        const char* firstLine; // nullptr: no file
    };
    // The last ending decides: a.obj.stl is an STL and a.stl.obj an OBJ. Case does not matter, and
    // "mystl" shows that no dot is needed; the name in its header is then kept whole. MODEL.STL,
    // model.stl and model.Stl must be three files, so the folder has to be on a case-sensitive
    // file system.
    const Case cases[] = {
        {"model.stl", "solid model"}, {"MODEL.STL", "solid MODEL"}, {"model.Stl", "solid model"},
        {"mystl", "solid mystl"},     {"a.obj.stl", "solid a.obj"}, {"a.stl.obj", "####"},
        {"model.obj", "####"},        {"model.ply", "ply"},         {"MODEL.OFF", "OFF"},
        {"model.dae", nullptr},       {"model", nullptr},           {"model.st", nullptr},
    };
    for (const Case& c : cases) {
        const std::string path = m_oDir.file(c.name);
        const int status = m_oObject.save(path.c_str());
        // A path with an unknown ending is refused before a file is made under that name.
        if (!c.firstLine) {
            EXPECT_EQ(status, NStatusNotMeshPath) << c.name;
            EXPECT_FALSE(exists(path)) << c.name;
            continue;
        }
        ASSERT_EQ(status, NStatusOk) << c.name;
        const auto text = lines(readFile(path));
        ASSERT_FALSE(text.empty()) << c.name;
        // rfind with position 0 can match only at the start, so this asks whether the line begins
        // with the text. The rest of the line is free, as a "solid" line goes on with the writer's
        // name.
        EXPECT_EQ(text.front().rfind(c.firstLine, 0), 0u) << c.name << ": " << text.front();
    }
    // Nothing but the targets and the source was written: no temporary file,
    // and no material library beside the OBJ files.
    EXPECT_EQ(m_oDir.entries(), (std::vector<std::string>{
                                    "MODEL.OFF", "MODEL.STL", "a.obj.stl", "a.stl.obj", "cube.stl",
                                    "model.Stl", "model.obj", "model.ply", "model.stl", "mystl"}));
}

TEST_F(Saving, AsciiStlReadsBackAsTheSameMesh) {
    const std::string path = m_oDir.file("out.stl");
    ASSERT_EQ(m_oObject.save(path.c_str()), NStatusOk);
    const auto text = lines(readFile(path));
    EXPECT_EQ(text.front(), std::string("solid out (Nemra ") + nemraVersion() + ")");
    EXPECT_EQ(text.back(), "endsolid out");
    // One "solid" and one "endsolid" line, and 7 lines for a facet: its normal, the loop's start,
    // three vertices, the loop's end and the facet's end. For 12 facets that is 2 + 84 = 86.
    EXPECT_EQ(text.size(), 2u + 7u * 12u);
    for (const std::string& line : text) {
        float x, y, z;
        // Three numbers are read on facet lines alone, as other lines fail at the words before
        // them. A zero normal would fail the length check below.
        if (std::sscanf(line.c_str(), " facet normal %f %f %f", &x, &y, &z) == 3) {
            EXPECT_NEAR(std::sqrt(x * x + y * y + z * z), 1.0f, 1e-5) << line;
        }
    }
    NObject again;
    ASSERT_EQ(again.load(path.c_str()), NStatusOk);
    // An STL repeats its corners, 36 for the cube, so 8 shows that loading merged them again.
    EXPECT_EQ(again.m_oMesh.vn, 8);
    EXPECT_EQ(again.m_oMesh.fn, 12);
    // Compared exactly, so the digits written must give back the same floats.
    EXPECT_EQ(again.m_oMesh.bbox.min, m_oObject.m_oMesh.bbox.min);
    EXPECT_EQ(again.m_oMesh.bbox.max, m_oObject.m_oMesh.bbox.max);
}

// Each file says that Nemra wrote it, where its format has a place for that,
// and a name from the file's own name never breaks the header: a line break
// in it would have started a line (in OBJ, a vertex) of its own.
TEST_F(Saving, FilesNameTheirWriterAndKeepTheirHeaderWhole) {
    const std::string writer = std::string("Nemra ") + nemraVersion();
    struct Case {
        const char* name;
        NStlForm form;
        std::string expected; // found in the file's first 400 bytes
    };
    // part.stl appears twice, and the binary save replaces the text one. In the last two names the
    // line break has to come out as an underscore, with the rest of the name still on the same
    // line.
    const Case cases[] = {
        {"part.stl", NStlForm::Ascii, "solid part (" + writer + ")\n"},
        {"part.stl", NStlForm::Binary, writer + " binary STL: part"},
        {"part.obj", NStlForm::Ascii, "# OBJ file written by " + writer + "\n"},
        {"part.ply", NStlForm::Ascii, "\ncomment " + writer + "\n"},
        {"part.glb", NStlForm::Ascii, "\"generator\":\"" + writer + "\""},
        {"two\nv 9 9 9.obj", NStlForm::Ascii, "# Object two_v 9 9 9.obj\n"},
        {"two\nfacet.stl", NStlForm::Ascii, "solid two_facet ("},
    };
    for (const Case& c : cases) {
        const std::string path = m_oDir.file(c.name);
        ASSERT_EQ(saveMesh(m_oObject.m_oMesh, path.c_str(), c.form), NStatusOk) << c.name;
        const std::string head = readFile(path).substr(0, 400);
        EXPECT_NE(head.find(c.expected), std::string::npos) << c.name << ":\n" << head;
        // Readers commonly take a file that begins with "solid" for a text STL, so the binary
        // header must start with something else.
        if (c.form == NStlForm::Binary) {
            EXPECT_NE(head.rfind("solid", 0), 0u) << "a binary STL that begins as a text one";
        }
        NObject again;
        ASSERT_EQ(again.load(path.c_str()), NStatusOk) << c.name;
        EXPECT_EQ(again.m_oMesh.fn, 12) << c.name;
        // A line break let through from the name could add a vertex, which would show here as a
        // count other than 8.
        EXPECT_EQ(again.m_oMesh.vn, 8) << c.name;
    }
    // The 3MF model part names its writer in the well-known metadata; the
    // package is compressed, so it is read back through the reader alone.
    const std::string package = m_oDir.file("part.3mf");
    ASSERT_EQ(saveMesh(m_oObject.m_oMesh, package.c_str()), NStatusOk);
    NObject again;
    ASSERT_EQ(again.load(package.c_str()), NStatusOk);
    EXPECT_EQ(again.m_oMesh.fn, 12);
}

TEST_F(Saving, ObjRenumbersTheVerticesLeftAfterTheMerge) {
    // The cube as an OBJ of three vertices a facet: 36 vertices in the
    // container, 28 of them deleted by the merge.
    writeFile(m_oDir.file("soup.obj"), objText(cubeTriangles()));
    ASSERT_EQ(m_oObject.load(m_oDir.file("soup.obj").c_str()), NStatusOk);
    // The container still has the deleted vertices while vn counts the live ones. Both checks are
    // preconditions: if loading removed the 28 from the container, there would be no gaps to
    // number around and the test would prove nothing.
    ASSERT_EQ(m_oObject.m_oMesh.vert.size(), 36u);
    ASSERT_EQ(m_oObject.m_oMesh.vn, 8);
    const std::string path = m_oDir.file("out.obj");
    ASSERT_EQ(m_oObject.save(path.c_str()), NStatusOk);
    int vertices = 0, faces = 0;
    bool namesTheFile = false;
    for (const std::string& line : lines(readFile(path))) {
        // The space after the letter keeps "vn " lines out of the count.
        if (line.rfind("v ", 0) == 0)
            ++vertices;
        if (line.rfind("f ", 0) == 0) {
            ++faces;
            int a, b, c;
            // Matches plain indices. With "f 1/1 2/2 3/3" the scan stops at the first slash and
            // returns 1, so the assertion fails.
            ASSERT_EQ(std::sscanf(line.c_str(), "f %d %d %d", &a, &b, &c), 3) << line;
            for (int i : {a, b, c}) {
                // OBJ counts vertices from 1. An index taken straight from the container could be
                // as high as 36, pointing past the 8 vertices written.
                EXPECT_GE(i, 1) << line;
                EXPECT_LE(i, 8) << line;
            }
        }
        EXPECT_NE(line.rfind("vn ", 0), 0u);
        EXPECT_NE(line.find("mtllib"), 0u);
        // The header has to name the file that was asked for, and the check after it makes sure
        // that no line shows a ".nemra-save" name instead.
        if (line.find("out.obj") != std::string::npos) {
            namesTheFile = true;
        }
        EXPECT_EQ(line.find(".nemra-save"), std::string::npos) << line;
    }
    EXPECT_EQ(vertices, 8);
    EXPECT_EQ(faces, 12);
    EXPECT_TRUE(namesTheFile);
    NObject again;
    ASSERT_EQ(again.load(path.c_str()), NStatusOk);
    EXPECT_EQ(again.m_oMesh.vn, 8);
    EXPECT_EQ(again.m_oMesh.fn, 12);
    EXPECT_EQ(again.m_oMesh.bbox.min, m_oObject.m_oMesh.bbox.min);
}

TEST_F(Saving, EveryTypeReadsBackAsTheSameMeshAfterTheMerge) {
    // The cube as an OBJ of three vertices a facet: the merge leaves 28
    // deleted vertices in the container, which no writer may count.
    writeFile(m_oDir.file("soup.obj"), objText(cubeTriangles()));
    ASSERT_EQ(m_oObject.load(m_oDir.file("soup.obj").c_str()), NStatusOk);
    ASSERT_EQ(m_oObject.m_oMesh.vert.size(), 36u);

    // Each live face as its three corner positions, in the order stored.
    const auto corners = [](const Nemra& m) {
        std::vector<std::vector<float>> out;
        for (const NFace& f : m.face) {
            // A deleted face stays in the container with its flag set, so it has to be passed over
            // by hand.
            if (f.IsD())
                continue;
            std::vector<float> c;
            for (int j = 0; j < 3; ++j)
                for (int k = 0; k < 3; ++k)
                    c.push_back(f.cP(j)[k]);
            out.push_back(c);
        }
        return out;
    };
    struct Case {
        const char* name;
        NStlForm form;
    };
    for (const Case& c : {Case{"b.stl", NStlForm::Binary}, Case{"a.stl", NStlForm::Ascii},
                          Case{"m.ply", NStlForm::Ascii}, Case{"m.off", NStlForm::Ascii}}) {
        const std::string path = m_oDir.file(c.name);
        ASSERT_EQ(m_oObject.save(path.c_str(), c.form), NStatusOk) << c.name;
        NObject again;
        ASSERT_EQ(again.load(path.c_str()), NStatusOk) << c.name;
        EXPECT_EQ(again.m_oMesh.vn, 8) << c.name;
        EXPECT_EQ(again.m_oMesh.fn, 12) << c.name;
        EXPECT_EQ(corners(again.m_oMesh), corners(m_oObject.m_oMesh)) << c.name;
    }
    // A binary STL has an 80-byte header, a 4-byte count and 50 bytes a facet: 84 + 600 = 684
    // bytes here. A record too many or too few shows at once.
    EXPECT_EQ(readFile(m_oDir.file("b.stl")).size(), 84u + 50u * 12u);
}

TEST_F(Saving, VertexColoursOfTheFileAreWrittenWhereTheTypeHoldsThem) {
    // A 16 x 16 grid of vertices, every byte value among their colours.
    std::ostringstream ply;
    // The counts are fixed text and must follow the loops below: 16 x 16 = 256 vertices, and 15 x
    // 15 cells of two triangles = 450 faces.
    ply << "ply\nformat ascii 1.0\nelement vertex 256\nproperty float x\nproperty float y\n"
           "property float z\nproperty uchar red\nproperty uchar green\nproperty uchar blue\n"
           "element face 450\nproperty list uchar int vertex_indices\nend_header\n";
    // Vertex i lies at (i % 16, i / 16). Red rises, green falls and blue steps by 7, which is odd
    // and so passes through all 256 values once. Vertex 37 is at (5, 2) with colour 37, 218, 3.
    for (int i = 0; i < 256; ++i)
        ply << i % 16 << " " << i / 16 << " 0 " << i << " " << 255 - i << " " << (i * 7) % 256
            << "\n";
    for (int y = 0; y < 15; ++y)
        for (int x = 0; x < 15; ++x) {
            // The lower left vertex of the cell. For x = 1, y = 2 it is 33, and the triangles are
            // 33 34 50 and 33 50 49, which share the diagonal.
            const int a = 16 * y + x;
            ply << "3 " << a << " " << a + 1 << " " << a + 17 << "\n3 " << a << " " << a + 17 << " "
                << a + 16 << "\n";
        }
    writeFile(m_oDir.file("grid.ply"), ply.str());
    ASSERT_EQ(m_oObject.load(m_oDir.file("grid.ply").c_str()), NStatusOk);
    ASSERT_TRUE(m_oObject.m_oMesh.fileColours);
    // Each live vertex's position and colour, in position order.
    const auto colours = [](const Nemra& m) {
        // Sorting makes the result independent of the order in which the vertices are stored. The
        // positions are whole numbers and no two are equal, so the casts lose nothing and each
        // colour is compared at its own vertex.
        std::vector<std::vector<int>> out;
        for (const NVertex& v : m.vert)
            if (!v.IsD())
                out.push_back({int(v.cP()[0]), int(v.cP()[1]), v.cC()[0], v.cC()[1], v.cC()[2]});
        std::sort(out.begin(), out.end());
        return out;
    };
    for (const char* name : {"c.ply", "c.off", "c.obj"}) {
        SCOPED_TRACE(name);
        const std::string path = m_oDir.file(name);
        ASSERT_EQ(m_oObject.save(path.c_str()), NStatusOk);
        NObject again;
        ASSERT_EQ(again.load(path.c_str()), NStatusOk);
        EXPECT_TRUE(again.m_oMesh.fileColours);
        EXPECT_EQ(colours(again.m_oMesh), colours(m_oObject.m_oMesh));
    }
    // A mesh without colours is written without.
    ASSERT_EQ(m_oObject.load(m_oDir.file("cube.stl").c_str()), NStatusOk);
    // The object held the coloured grid until the load above, so colours left over from it would
    // end up in these files and fail the check.
    for (const char* name : {"p.ply", "p.off", "p.obj"}) {
        const std::string path = m_oDir.file(name);
        ASSERT_EQ(m_oObject.save(path.c_str()), NStatusOk);
        NObject again;
        ASSERT_EQ(again.load(path.c_str()), NStatusOk);
        EXPECT_FALSE(again.m_oMesh.hasFileColours()) << name;
    }
}

// A face-coloured file saved as PLY or OFF keeps its faces' colours: read
// back, every face has its colour again (they were dropped on saving).
TEST_F(Saving, FaceColoursOfTheFileAreWrittenInPlyAndOff) {
    // A 5 x 5 grid of vertices, 32 faces, each of its own colour.
    std::ostringstream ply, off;
    // The PLY and the OFF describe the same grid: 25 vertices and 4 x 4 x 2 = 32 faces. The counts
    // are fixed text, so they must change together with the loops.
    ply << "ply\nformat ascii 1.0\nelement vertex 25\nproperty float x\nproperty float y\n"
           "property float z\nelement face 32\nproperty list uchar int vertex_indices\n"
           "property uchar red\nproperty uchar green\nproperty uchar blue\nend_header\n";
    off << "OFF\n25 32 0\n";
    for (int i = 0; i < 25; ++i) {
        ply << i % 5 << " " << i / 5 << " 0\n";
        off << i % 5 << " " << i / 5 << " 0\n";
    }
    int face = 0;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            for (int half = 0; half < 2; ++half, ++face) {
                // Each cell gives two triangles across its diagonal. For x = 2, y = 1 this is 7,
                // and the faces are 7 8 13 and 7 13 12.
                const int a = 5 * y + x;
                const std::string corners = half == 0
                                                ? std::to_string(a) + " " + std::to_string(a + 1) +
                                                      " " + std::to_string(a + 6)
                                                : std::to_string(a) + " " + std::to_string(a + 6) +
                                                      " " + std::to_string(a + 5);
                // Stays within a byte up to the last face: for 31 it is 248, 7, 123. More than 32
                // faces would push the first two values out of range.
                const std::string colour = std::to_string(8 * face) + " " +
                                           std::to_string(255 - 8 * face) + " " +
                                           std::to_string((37 * face) % 256);
                ply << "3 " << corners << " " << colour << "\n";
                off << "3 " << corners << " " << colour << "\n";
            }
    writeFile(m_oDir.file("faces.ply"), ply.str());
    writeFile(m_oDir.file("faces.off"), off.str());
    // Each live face's corners and colour, in corner order.
    const auto faces = [](const Nemra& m) {
        std::vector<std::vector<int>> out;
        // Goes by index because cornerColours runs parallel to the face container, deleted faces
        // included: corner j of face i is at 3 * i + j. Counting live faces instead would shift
        // the colours after a deleted one.
        for (size_t i = 0; i < m.face.size(); ++i) {
            if (m.face[i].IsD())
                continue;
            std::vector<int> f;
            for (int j = 0; j < 3; ++j) {
                f.push_back(int(m.face[i].cP(j)[0]));
                f.push_back(int(m.face[i].cP(j)[1]));
            }
            for (int j = 0; j < 3; ++j) {
                // at() throws if the list is too short, so missing colours fail the test rather
                // than read past the end.
                const vcg::Color4b& c = m.cornerColours.at(3 * i + size_t(j));
                f.insert(f.end(), {c[0], c[1], c[2]});
            }
            out.push_back(f);
        }
        // A row starts with the corner positions, which no two faces share in full, so sorted rows
        // pair the same faces whatever order they are stored in.
        std::sort(out.begin(), out.end());
        return out;
    };
    for (const char* from : {"faces.ply", "faces.off"}) {
        ASSERT_EQ(m_oObject.load(m_oDir.file(from).c_str()), NStatusOk) << from;
        // Three entries a face, even though the file gives one colour for the whole face.
        ASSERT_EQ(m_oObject.m_oMesh.cornerColours.size(), 3u * 32) << from;
        const auto before = faces(m_oObject.m_oMesh);
        for (const char* to : {"c.ply", "c.off"}) {
            SCOPED_TRACE(std::string(from) + " saved as " + to);
            const std::string path = m_oDir.file(to);
            ASSERT_EQ(m_oObject.save(path.c_str()), NStatusOk);
            NObject again;
            ASSERT_EQ(again.load(path.c_str()), NStatusOk);
            ASSERT_EQ(again.m_oMesh.cornerColours.size(), 3u * 32);
            EXPECT_EQ(faces(again.m_oMesh), before);
        }
        // The colours went into the files only: the mesh holds no attribute.
        EXPECT_TRUE(m_oObject.m_oMesh.face_attr.empty());
    }
}

// An empty mesh is never written: the bare "solid"/"endsolid" lines of an
// STL of no facets would replace the user's file with nothing (a Save after
// a failed Open did that, reporting success). The file stays byte for byte.
TEST_F(Saving, NothingToSaveLeavesTheTargetAsItWas) {
    NObject empty;
    NObject pointsOnly;
    // A mesh with a vertex but no face. The count vn is kept apart from the container, so it has
    // to be set by hand. STL and 3MF refuse such a mesh just as they refuse an empty one.
    pointsOnly.m_oMesh.vert.resize(1);
    pointsOnly.m_oMesh.vn = 1;
    struct Case {
        const NObject* object;
        const char* name;
    } cases[] = {{&empty, "kept.stl"},       {&empty, "kept.obj"}, {&empty, "kept.ply"},
                 {&empty, "kept.off"},       {&empty, "kept.3mf"}, {&pointsOnly, "points.stl"},
                 {&pointsOnly, "points.3mf"}};
    for (const Case& c : cases) {
        const std::string path = m_oDir.file(c.name);
        writeFile(path, "keep me\n");
        EXPECT_EQ(c.object->save(path.c_str()), NStatusEmptyMesh) << c.name;
        EXPECT_EQ(readFile(path), "keep me\n") << c.name;
    }
    // With no file there beforehand, the refusal must not create one either.
    EXPECT_EQ(empty.save(m_oDir.file("none.stl").c_str()), NStatusEmptyMesh);
    EXPECT_EQ(empty.save(m_oDir.file("none.obj").c_str()), NStatusEmptyMesh);
    EXPECT_FALSE(exists(m_oDir.file("none.stl")));
    EXPECT_FALSE(exists(m_oDir.file("none.obj")));
    EXPECT_STREQ(describeStatus(NStatusEmptyMesh), "nothing to save");
}

TEST_F(Saving, SecondSaveReplacesTheFirstAndKeepsItsPermissions) {
    const std::string path = m_oDir.file("twice.stl");
    // Far longer than the cube's STL, so if the new content were written over the old without
    // cutting it off, some '#' would remain at the end.
    writeFile(path, std::string(100000, '#'));
    chmod(path.c_str(), 0640);
    ASSERT_EQ(m_oObject.save(path.c_str()), NStatusOk);
    const std::string first = readFile(path);
    EXPECT_EQ(first.find('#'), std::string::npos);
    ASSERT_EQ(m_oObject.save(path.c_str()), NStatusOk);
    // Saving the same mesh again gives the same bytes, so nothing that changes from one save to
    // the next may go into the file.
    EXPECT_EQ(readFile(path), first);
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST_F(Saving, FailuresLoseNothingAndLeaveNothingBehind) {
    const std::string old = "the file that was there\n";
    mkdir(m_oDir.file("folder.stl").c_str(), 0700);
    const std::string locked = m_oDir.file("locked");
    mkdir(locked.c_str(), 0755);
    writeFile(locked + "/model.stl", old);
    // The folder can be listed and entered, but no entry can be made, replaced or removed in it.
    chmod(locked.c_str(), 0555);
    // The child may run as a different user, who has to pass through this folder to reach the
    // paths under test.
    chmod(m_oDir.path().c_str(), 0755);

    struct Case {
        std::string path;
        int status;
    };
    const std::vector<Case> cases = {
        {m_oDir.file("missing/model.stl"), NStatusNoFolder},
        {m_oDir.file("folder.stl"), NStatusIsDirectory},
        {locked + "/model.stl", NStatusNotWritable},
        {locked + "/model.obj", NStatusNotWritable},
    };
    // Root writes into any folder: save as an ordinary user in a child.
    const int code = runInChild(asOrdinaryUser, [&] {
        // Ends at the first wrong status with the case's number counted from 1, since 0 stands for
        // success.
        for (size_t i = 0; i < cases.size(); ++i) {
            if (m_oObject.save(cases[i].path.c_str()) != cases[i].status)
                return static_cast<int>(1 + i);
        }
        return 0;
    });
    // Codes 1 to 4 are turned back into the path of the failing case. The 4 is the number of cases
    // and has to grow with the table; other codes are left to describeChildCode.
    EXPECT_EQ(code, 0) << (code >= 1 && code <= 4 ? cases[code - 1].path : describeChildCode(code));

    EXPECT_EQ(readFile(locked + "/model.stl"), old);
    // Gives back write permission, without which an ordinary user could not delete the file inside
    // when the folder is cleared away.
    chmod(locked.c_str(), 0700);
    EXPECT_FALSE(exists(locked + "/model.obj"));
    EXPECT_EQ(m_oDir.entries(), (std::vector<std::string>{"cube.stl", "folder.stl", "locked"}));
}

TEST_F(Saving, FullDiskKeepsTheOldFile) {
    // A file-size limit stands in for a full disk: the writer's writes fail
    // part-way (EFBIG), as they would with ENOSPC. Run in a child so that the
    // limit does not reach the rest of the tests. A row of boxes, so that
    // every type's file is well beyond the limit.
    writeFile(m_oDir.file("boxes.stl"), binaryStl(boxRow(60)));
    ASSERT_EQ(m_oObject.load(m_oDir.file("boxes.stl").c_str()), NStatusOk);
    // At 500 bytes the old content is unlike anything the save would write, so even a partly
    // replaced file is noticed.
    const std::string old(500, 'o');
    for (const char* name : {"big.stl", "big.obj", "big.ply", "big.off", "big.3mf"}) {
        SCOPED_TRACE(name);
        const std::string path = m_oDir.file(name);
        writeFile(path, old);
        const auto limited = [] {
            // By default this signal ends the process at the first write past the limit. Ignored,
            // it lets the write fail with an error that the save can report.
            signal(SIGXFSZ, SIG_IGN);
            const rlimit limit = {1000, 1000};
            return setrlimit(RLIMIT_FSIZE, &limit) == 0 ? 0 : int(kChildSetUpFailed);
        };
        const int code = runInChild(limited, [&] {
            const int status = m_oObject.save(path.c_str());
            // Adding 10 keeps a wrong status, even one of 0, from being read as success.
            return status == NStatusDiskFull ? 0 : 10 + status;
        });
        EXPECT_EQ(code, 0) << describeChildCode(code) << " (10 + the save's status)";
        EXPECT_EQ(readFile(path), old);
        // Removed so that the listing is the same on each pass; a further name in it is something
        // the failed save left behind.
        unlink(path.c_str());
        EXPECT_EQ(m_oDir.entries(), (std::vector<std::string>{"boxes.stl", "cube.stl"}));
    }
}

TEST_F(Saving, SavingChangesNothingInTheMesh) {
    // The size of the container, deleted vertices included, so a save that tidied up the mesh
    // before writing would be noticed even with vn unchanged.
    const auto before = m_oObject.m_oMesh.vert.size();
    const int vn = m_oObject.m_oMesh.vn;
    ASSERT_EQ(m_oObject.save(m_oDir.file("a.obj").c_str()), NStatusOk);
    ASSERT_EQ(m_oObject.save(m_oDir.file("a.stl").c_str()), NStatusOk);
    EXPECT_EQ(m_oObject.m_oMesh.vert.size(), before);
    EXPECT_EQ(m_oObject.m_oMesh.vn, vn);
}

TEST_F(Saving, ThroughASymbolicLinkTheFileItPointsToIsWritten) {
    ASSERT_EQ(mkdir(m_oDir.file("models").c_str(), 0755), 0);
    struct Case {
        const char* link;
        std::string linkText; // relative, absolute, or through another link
        const char* real;     // in models/
    };
    // A relative link is resolved from the folder it lies in. chain.stl leads through relative.stl
    // to a.stl, which the first case has already rewritten. The target of new.obj does not exist
    // until its save.
    const Case cases[] = {
        {"relative.stl", "models/a.stl", "a.stl"},
        {"absolute.obj", m_oDir.file("models/b.obj"), "b.obj"},
        {"chain.stl", "relative.stl", "a.stl"},
        {"new.obj", "models/c.obj", "c.obj"}, // the file is made where the link points
    };
    writeFile(m_oDir.file("models/a.stl"), "old content\n");
    writeFile(m_oDir.file("models/b.obj"), "old content\n");
    // These modes differ from each other and from the usual 0644, so a file made anew without
    // copying the old permissions would show.
    ASSERT_EQ(chmod(m_oDir.file("models/a.stl").c_str(), 0604), 0);
    ASSERT_EQ(chmod(m_oDir.file("models/b.obj").c_str(), 0640), 0);
    for (const Case& c : cases)
        ASSERT_EQ(symlink(c.linkText.c_str(), m_oDir.file(c.link).c_str()), 0);

    for (const Case& c : cases) {
        SCOPED_TRACE(c.link);
        const std::string real = m_oDir.file(std::string("models/") + c.real);
        struct stat st;
        // A mode of 0 marks a target that is not there yet, as with c.obj, for which there are no
        // permissions to compare.
        const mode_t mode = stat(real.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
        ASSERT_EQ(m_oObject.save(m_oDir.file(c.link).c_str()), NStatusOk);
        // lstat looks at the link itself, where stat would follow it. A save that put a regular
        // file in the link's place would fail the next check.
        ASSERT_EQ(lstat(m_oDir.file(c.link).c_str(), &st), 0);
        EXPECT_TRUE(S_ISLNK(st.st_mode));
        ASSERT_EQ(stat(real.c_str(), &st), 0);
        if (mode != 0) {
            EXPECT_EQ(st.st_mode & 07777, mode);
        }
        NObject back;
        ASSERT_EQ(back.load(real.c_str()), NStatusOk);
        EXPECT_EQ(back.m_oMesh.fn, 12);
    }
    EXPECT_EQ(m_oDir.entries(), (std::vector<std::string>{"absolute.obj", "chain.stl", "cube.stl",
                                                          "models", "new.obj", "relative.stl"}));
    // Together with the listing above, this shows that nothing extra is left either beside the
    // links or beside the real files.
    EXPECT_EQ(folderEntries(m_oDir.file("models")),
              (std::vector<std::string>{"a.stl", "b.obj", "c.obj"}));
}

TEST_F(Saving, ALinkIntoAFolderWithoutWritePermissionSaysSo) {
    const std::string locked = m_oDir.file("locked");
    ASSERT_EQ(mkdir(locked.c_str(), 0755), 0);
    writeFile(locked + "/model.stl", "old content\n");
    // The file itself may be written by anyone, so the refusal has to come from its folder, which
    // is closed next.
    ASSERT_EQ(chmod((locked + "/model.stl").c_str(), 0666), 0);
    ASSERT_EQ(chmod(locked.c_str(), 0555), 0);
    // The folder of the links is open to all. If the save looked at that one instead of the folder
    // the link leads to, it would not report NStatusNotWritable.
    ASSERT_EQ(chmod(m_oDir.path().c_str(), 0777), 0);
    ASSERT_EQ(symlink("locked/model.stl", m_oDir.file("link.stl").c_str()), 0);
    ASSERT_EQ(symlink("locked/new.stl", m_oDir.file("new.stl").c_str()), 0);

    // Root writes into any folder: save as an ordinary user in a child.
    const int code = runInChild(asOrdinaryUser, [&] {
        // One link leads to a file that exists and the other to one that would have to be made;
        // both must give the same status.
        const int existing = m_oObject.save(m_oDir.file("link.stl").c_str());
        const int made = m_oObject.save(m_oDir.file("new.stl").c_str());
        return existing != NStatusNotWritable ? 1 : made != NStatusNotWritable ? 2 : 0;
    });
    EXPECT_EQ(code, 0) << describeChildCode(code) << " (1: the link; 2: the new file)";
    EXPECT_EQ(readFile(locked + "/model.stl"), "old content\n");
    // Makes the folder writable again so that its content can be removed afterwards.
    chmod(locked.c_str(), 0755);
    EXPECT_EQ(folderEntries(locked), std::vector<std::string>{"model.stl"});
    // The new.stl listed here is the link itself, still pointing at nothing; the listing before it
    // shows that no file was made in the locked folder.
    EXPECT_EQ(m_oDir.entries(),
              (std::vector<std::string>{"cube.stl", "link.stl", "locked", "new.stl"}));
}
