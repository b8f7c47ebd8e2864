// Meshes written in every legal form of each format read back as the mesh
// they were made from, and a mesh read goes through every writer and back
// unchanged: the check of the fuzz target fuzz_forms, over inputs of a fixed
// sequence and over what the target found (fuzz/regressions/forms).
#include <gtest/gtest.h>

#include <dirent.h>

#include <string>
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
