// Memory that runs out while a file is read is said as such, with what the
// read needs, never as damage; the bulk arrays' limit makes it run out here
// as it would on a smaller machine.
#include <gtest/gtest.h>

#include <string>

#include "base/NBulkMemory.h"
#include "base/NStatus.h"
#include "formats/NMeshLoad.h"
#include "formats/NStatusText.h"
#include "scene/NObject.h"
#include "ScratchFilesystem.h"
#include "TestFiles.h"

namespace {

// The bulk arrays bounded while it lives.
class BulkLimit {
public:
    explicit BulkLimit(size_t bytes) { bulkAllocationLimit() = bytes; }
    ~BulkLimit() { bulkAllocationLimit() = 0; }
    BulkLimit(const BulkLimit&) = delete;
    BulkLimit& operator=(const BulkLimit&) = delete;
};

std::string manyVertices(const char* head, size_t n) {
    std::string text = head;
    for (size_t i = 0; i < n; ++i)
        text += std::to_string(i) + " 0 0\n";
    return text + "3 0 1 2\n";
}

} // namespace

TEST(OutOfMemory, AReadThatRunsOutSaysSoAndHowMuchItNeeds) {
    TempDir dir;
    const size_t n = 300000;
    const std::string count = std::to_string(n);
    writeFile(dir.file("big.ply"),
              manyVertices(("ply\nformat ascii 1.0\nelement vertex " + count +
                            "\nproperty float x\nproperty float y\nproperty float z\n"
                            "element face 1\nproperty list uchar int vertex_indices\nend_header\n")
                               .c_str(),
                           n));
    writeFile(dir.file("big.off"), manyVertices(("OFF\n" + count + " 1 0\n").c_str(), n));
    for (const char* name : {"big.ply", "big.off"}) {
        SCOPED_TRACE(name);
        const std::string path = dir.file(name);
        {
            const BulkLimit limit(size_t(1) << 20);
            Nemra mesh;
            std::string detail;
            EXPECT_EQ(loadMesh(mesh, path.c_str(), &detail), NStatusOutOfMemory);
            EXPECT_EQ(mesh.vn, 0);
            // The file's bytes at least: some MiB, never "damaged".
            EXPECT_EQ(detail.rfind("reading this file needs about ", 0), 0u) << detail;
            EXPECT_EQ(detail.find("about 1 MiB"), std::string::npos) << detail;
            EXPECT_EQ(describeLoad(NStatusOutOfMemory, detail), "not enough memory: " + detail);
            NObject object;
            EXPECT_EQ(object.load(path.c_str()), NStatusOutOfMemory);
            EXPECT_EQ(object.m_sLoadDetail, detail);
        }
        // With the memory to be had, the same file reads.
        Nemra mesh;
        EXPECT_EQ(loadMesh(mesh, path.c_str()), NStatusOk);
        EXPECT_EQ(size_t(mesh.vn), n);
    }
}
