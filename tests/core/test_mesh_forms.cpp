// Meshes written in every legal form of each format read back as the mesh
// they were made from, and a mesh read goes through every writer and back
// unchanged: the check of the fuzz target fuzz_forms, over inputs of a fixed
// sequence and over what the target found (fuzz/regressions/forms).
#include <gtest/gtest.h>

#include <dirent.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "NMeshForms.h"
#include "base/NStatus.h"
#include "formats/NFileTypes.h"
#include "formats/NMeshLoad.h"
#include "formats/NMeshSave.h"
#include "ScratchFilesystem.h"
#include "TestFiles.h"

namespace {

void checkInput(const std::vector<uint8_t>& input, const TempDir& dir) {
    NFormedMesh mesh;
    for (const NMeshForm& form : meshFormsFrom(input.data(), input.size(), mesh)) {
        SCOPED_TRACE(form.what);
        ASSERT_FALSE(form.bytes.empty());
        const std::string path = dir.file("form." + form.ending);
        writeFile(path, form.bytes);
        Nemra read;
        std::string detail;
        ASSERT_EQ(loadMesh(read, path.c_str(), &detail), NStatusOk) << detail;
        EXPECT_EQ(formedMeshFault(mesh, read), "");
        EXPECT_EQ(writersRoundTripFault(read,
                                        [&dir](const char* ending) {
                                            return dir.file(std::string("again.") + ending);
                                        }),
                  "");
    }
}

} // namespace

TEST(MeshForms, EveryFormOfEveryFormatReadsBackAsTheMeshItWasMadeFrom) {
    TempDir dir;
    uint64_t state = 0x9E3779B97F4A7C15ull;
    for (int n = 0; n < 60; ++n) {
        SCOPED_TRACE("input " + std::to_string(n));
        std::vector<uint8_t> input(64 + size_t(n) * 8);
        for (uint8_t& b : input) {
            state = state * 6364136223846793005ull + 1442695040888963407ull;
            b = uint8_t(state >> 56);
        }
        checkInput(input, dir);
        if (HasFatalFailure())
            return;
    }
}

TEST(MeshForms, TheFuzzTargetsSeedsAndFindingsReadBack) {
    TempDir dir;
    size_t seeds = 0;
    for (const char* kind : {"corpus", "regressions"}) {
        const std::string folder = sourcePath(std::string("fuzz/") + kind + "/forms");
        DIR* d = opendir(folder.c_str());
        ASSERT_NE(d, nullptr) << folder;
        std::vector<std::string> names;
        while (const dirent* e = readdir(d))
            if (e->d_name[0] != '.')
                names.emplace_back(e->d_name);
        closedir(d);
        for (const std::string& name : names) {
            SCOPED_TRACE(std::string(kind) + "/" + name);
            const std::string bytes = readFile(folder + "/" + name);
            checkInput(std::vector<uint8_t>(bytes.begin(), bytes.end()), dir);
        }
        if (std::string(kind) == "corpus")
            seeds = names.size();
    }
    EXPECT_GT(seeds, 0u);
}

// fuzz_forms sends a mesh read through every writer and back once, and lets
// it stand for any later mesh of the same meshStateBytes: the bytes must
// tell apart any two meshes a writer could write differently. Two reads of
// one file give the same bytes; each change below, of one thing a writer
// reads, gives others.
TEST(MeshForms, AMeshStandsForAnotherOnlyWhenEverythingAWriterReadsIsTheSame) {
    TempDir dir;
    const std::string path = dir.file("four.ply");
    writeFile(path, "ply\nformat ascii 1.0\nelement vertex 5\nproperty float x\nproperty float y\n"
                    "property float z\nelement face 2\nproperty list uchar int vertex_indices\n"
                    "end_header\n0 0 0\n1 0 0\n0 1 0\n1 1 0\n5 5 5\n3 0 1 2\n3 1 3 2\n");
    const auto read = [&path](Nemra& mesh) { ASSERT_EQ(loadMesh(mesh, path.c_str()), NStatusOk); };
    Nemra first, again;
    read(first);
    read(again);
    const std::string bytes = meshStateBytes(first);
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(meshStateBytes(again), bytes);

    struct Change {
        const char* what;
        void (*apply)(Nemra&);
    };
    const Change changes[] = {
        {"a coordinate one step further",
         [](Nemra& m) { m.vert[1].P()[0] = std::nextafter(m.vert[1].P()[0], 2.0f); }},
        {"-0 for 0", [](Nemra& m) { m.vert[0].P()[2] = -0.0f; }},
        {"a vertex's colour", [](Nemra& m) { m.vert[2].C()[1] ^= 1; }},
        {"a vertex's normal", [](Nemra& m) { m.vert[2].N()[0] += 1; }},
        {"a face's normal", [](Nemra& m) { m.face[1].N()[2] += 1; }},
        {"a face's corner", [](Nemra& m) { m.face[1].V(0) = m.face[0].V(0); }},
        {"two faces in the other order",
         [](Nemra& m) {
             for (int k = 0; k < 3; ++k)
                 std::swap(m.face[0].V(k), m.face[1].V(k));
         }},
        {"a face deleted", [](Nemra& m) { vcg::tri::Allocator<Nemra>::DeleteFace(m, m.face[1]); }},
        {"a vertex deleted",
         [](Nemra& m) { vcg::tri::Allocator<Nemra>::DeleteVertex(m, m.vert[m.vert.size() - 1]); }},
        {"a face selected", [](Nemra& m) { m.face[0].SetS(); }},
        {"a vertex more",
         [](Nemra& m) {
             vcg::tri::Allocator<Nemra>::AddVertex(m, {9, 9, 9});
         }},
        {"the file's colours", [](Nemra& m) { m.fileColours = !m.fileColours; }},
        {"the corners' colours",
         [](Nemra& m) { m.cornerColours.assign(3 * m.face.size(), vcg::Color4b::Red); }},
        {"the file's unit", [](Nemra& m) { m.fileUnitMillimetres = 25.4; }},
        {"a part not drawn", [](Nemra& m) { m.undrawn |= NUndrawnLines; }},
        {"a texture's name", [](Nemra& m) { m.textures.push_back("wood.png"); }},
        {"the box", [](Nemra& m) { m.bbox.max[0] += 1; }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        Nemra changed;
        read(changed);
        change.apply(changed);
        EXPECT_NE(meshStateBytes(changed), bytes);
    }

    // A mesh with an attribute of its own stands for no other.
    Nemra attributed;
    read(attributed);
    auto mark = vcg::tri::Allocator<Nemra>::AddPerVertexAttribute<int>(attributed, "mark");
    EXPECT_EQ(meshStateBytes(attributed), "");
    vcg::tri::Allocator<Nemra>::DeletePerVertexAttribute(attributed, mark);
}
