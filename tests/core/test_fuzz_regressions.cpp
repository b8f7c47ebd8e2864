// Every input the fuzz targets start from (fuzz/corpus) or ever found
// (fuzz/regressions), loaded through NObject::load as the targets load it:
// no crash, no hang, no descriptor left open, and the mesh a load with that
// result must leave; a 3MF package also reads the same cut into pieces, as
// the 3MF target checks with NEMRA_FUZZ_CUT_READING.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

#include "N3mfCutReading.h"
#include "NLargeMeshes.h"
#include "NLoadOutcome.h"
#include "scene/NObject.h"
#include "test_stl_support.h"
#include "TestFiles.h"

namespace {

std::string fuzzFolder(const std::string& sub) {
    return sourcePath("fuzz/" + sub);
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

} // namespace

TEST(FuzzRegressions, StlSeedsLoadSoundly) {
    EXPECT_GT(loadAll("corpus", "stl"), 0u);
}

TEST(FuzzRegressions, StlFindingsLoadSoundly) {
    loadAll("regressions", "stl");
}

TEST(FuzzRegressions, ObjSeedsLoadSoundly) {
    loadAll("corpus", "obj");
}

TEST(FuzzRegressions, ObjFindingsLoadSoundly) {
    loadAll("regressions", "obj");
}

TEST(FuzzRegressions, LargeSeedsLoadAsCounted) {
    EXPECT_GT(loadLarge("corpus"), 0u);
}

TEST(FuzzRegressions, LargeFindingsLoadAsCounted) {
    loadLarge("regressions");
}

TEST(FuzzRegressions, PlySeedsLoadSoundly) {
    EXPECT_GT(loadAll("corpus", "ply"), 0u);
}

TEST(FuzzRegressions, PlyFindingsLoadSoundly) {
    loadAll("regressions", "ply");
}

TEST(FuzzRegressions, OffSeedsLoadSoundly) {
    EXPECT_GT(loadAll("corpus", "off"), 0u);
}

TEST(FuzzRegressions, OffFindingsLoadSoundly) {
    loadAll("regressions", "off");
}

TEST(FuzzRegressions, ThreeMfSeedsLoadSoundly) {
    EXPECT_GT(loadAll("corpus", "3mf"), 0u);
}

TEST(FuzzRegressions, ThreeMfFindingsLoadSoundly) {
    loadAll("regressions", "3mf");
}

TEST(FuzzRegressions, GltfSeedsLoadSoundly) {
    EXPECT_GT(loadAll("corpus", "gltf"), 0u);
}

TEST(FuzzRegressions, GltfFindingsLoadSoundly) {
    loadAll("regressions", "gltf");
}

TEST(FuzzRegressions, GlbSeedsLoadSoundly) {
    EXPECT_GT(loadAll("corpus", "glb"), 0u);
}

TEST(FuzzRegressions, GlbFindingsLoadSoundly) {
    loadAll("regressions", "glb");
}

TEST(FuzzRegressions, AmfSeedsLoadSoundly) {
    EXPECT_GT(loadAll("corpus", "amf"), 0u);
}

TEST(FuzzRegressions, AmfFindingsLoadSoundly) {
    loadAll("regressions", "amf");
}
