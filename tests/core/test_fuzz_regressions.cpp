// Every input the fuzz targets start from (fuzz/corpus) or ever found
// (fuzz/regressions), loaded through NObject::load as the targets load it:
// no crash, no hang, no descriptor left open, and the mesh a load with that
// result must leave, and a mesh read comes back unchanged through every
// writer, as every format's target checks; a 3MF package also reads the same cut into pieces, as
// the 3MF target checks with NEMRA_FUZZ_CUT_READING. Each target's two
// folders must be there, and its seeds not none: a folder renamed or emptied
// would leave its test nothing to load.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "N3mfCutReading.h"
#include "NLargeMeshes.h"
#include "NLoadOutcome.h"
#include "NMeshForms.h"
#include "scene/NObject.h"
#include "test_stl_support.h"
#include "TestFiles.h"

namespace {

std::string fuzzFolder(const std::string& sub) {
    return sourcePath("fuzz/" + sub);
}

bool isFolder(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Regular files of a folder, sorted; none when the folder does not exist.
std::vector<std::string> filesIn(const std::string& folder) {
    std::vector<std::string> names;
    if (DIR* d = opendir(folder.c_str())) {
        while (dirent* e = readdir(d)) {
            struct stat st;
            const std::string path = folder + "/" + e->d_name;
            if (e->d_name[0] != '.' && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode))
                names.push_back(e->d_name);
        }
        closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Loads every file of fuzz/<kind>/<format> under a name with the format's
// ending; returns how many it loaded.
size_t loadAll(const std::string& kind, const std::string& format) {
    const std::string folder = fuzzFolder(kind + "/" + format);
    const std::vector<std::string> names = filesIn(folder);
    TempDir dir;
    const std::string path = dir.file("input." + format);
    NObject object;
    for (const std::string& name : names) {
        SCOPED_TRACE(kind + "/" + format + "/" + name);
        writeFile(path, readFile(folder + "/" + name));
        const int before = openDescriptors();
        HangGuard guard;
        const int status = object.load(path.c_str());
        EXPECT_EQ(loadOutcomeFault(object.m_oMesh, status), "");
        EXPECT_EQ(openDescriptors(), before);
        // A mesh read goes through every writer and back unchanged.
        if (status == NStatusOk) {
            EXPECT_EQ(writersRoundTripFault(object.m_oMesh,
                                            [&dir](const char* ending) {
                                                return dir.file(std::string("again.") + ending);
                                            }),
                      "");
        }
        if (format == "3mf") {
            EXPECT_EQ(cutReadingDiffers(path.c_str(), readFile(path).size()), "");
        }
    }
    return names.size();
}

// The large loads' recipes (fuzz_large): each makes a binary STL, an ASCII
// STL and an OBJ above the threading threshold, loaded and checked against
// the recipe's own count.
size_t loadLarge(const std::string& kind) {
    const std::string folder = fuzzFolder(kind + "/large");
    const std::vector<std::string> names = filesIn(folder);
    TempDir dir;
    for (const std::string& name : names) {
        const std::string recipe = readFile(folder + "/" + name);
        for (const NLargeMesh& want :
             largeMeshesFrom(reinterpret_cast<const uint8_t*>(recipe.data()), recipe.size())) {
            SCOPED_TRACE(kind + "/large/" + name + ": " + want.what);
            const std::string path = dir.file(std::string("input.") + want.ending);
            writeFile(path, want.bytes);
            const int before = openDescriptors();
            HangGuard guard(120);
            NObject object;
            const int status = object.load(path.c_str());
            EXPECT_EQ(loadOutcomeFault(object.m_oMesh, status), "");
            EXPECT_EQ(largeMeshFault(want, object.m_oMesh, status), "");
            EXPECT_EQ(openDescriptors(), before);
        }
    }
    return names.size();
}

// The folders of one fuzz target's inputs: fuzz/<kind>/<format>.
struct FuzzFolder {
    const char* kind;   // "corpus" (the seeds) or "regressions" (the findings)
    const char* format; // the target's: stl, obj, ply, off, 3mf or large
};

// Both folders of every target of fuzz/CMakeLists.txt.
std::vector<FuzzFolder> fuzzFolders() {
    std::vector<FuzzFolder> out;
    for (const char* format : {"stl", "obj", "ply", "off", "3mf", "gltf", "glb", "amf", "large"})
        for (const char* kind : {"corpus", "regressions"})
            out.push_back({kind, format});
    return out;
}

void PrintTo(const FuzzFolder& f, std::ostream* os) {
    *os << "fuzz/" << f.kind << "/" << f.format;
}

std::string folderName(const ::testing::TestParamInfo<FuzzFolder>& info) {
    return std::string(info.param.kind) + "_" + info.param.format;
}

} // namespace

class FuzzRegressions : public ::testing::TestWithParam<FuzzFolder> {};

TEST_P(FuzzRegressions, EveryInputLoadsSoundly) {
    const FuzzFolder& f = GetParam();
    const std::string kind = f.kind, format = f.format;
    ASSERT_TRUE(isFolder(fuzzFolder(kind + "/" + format))) << "fuzz/" << kind << "/" << format;
    const size_t inputs = format == "large" ? loadLarge(kind) : loadAll(kind, format);
    // Findings may be none; seeds may not.
    if (kind == "corpus") {
        EXPECT_GT(inputs, 0u) << "no seed in fuzz/corpus/" << format;
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzRegressions, ::testing::ValuesIn(fuzzFolders()), folderName);
