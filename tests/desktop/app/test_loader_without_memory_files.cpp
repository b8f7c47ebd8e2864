// The mesh loader where no file in memory can be made (a kernel without
// memfd_create): the copy is written first and read back from the disk, and a
// copy that cannot be written leaves the user's own file to be read. The
// mesh, the copy and the statuses must be those of the road through memory.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "base/NMemoryFile.h"
#include "base/NStatus.h"
#include "ChildProcess.h"
#include "MeshFingerprint.h"
#include "open/NemraMeshLoader.h"
#include "TestFiles.h"

namespace {

struct Outcome {
    int writeStatus = -1;
    int status = -1;
    uint64_t mesh = 0;
    std::string copy;
    // Two runs match only if both statuses, the mesh fingerprint and the bytes of the copy all
    // agree.
    bool operator==(const Outcome& o) const {
        return writeStatus == o.writeStatus && status == o.status && mesh == o.mesh &&
               copy == o.copy;
    }
};

// The user's file is source, holding the bytes; the copy goes to target.
Outcome load(const std::string& target, const std::string& source, const std::string& bytes) {
    const std::string type = source.substr(source.rfind('.'));
    NemraMeshLoader loader(target, target.empty() ? "copy" + type : target, source,
                           plat::Bytes(bytes.begin(), bytes.end()));
    loader.wait();
    Outcome o;
    o.writeStatus = loader.writeStatus();
    o.status = loader.status();
    o.mesh = fingerprint(loader.mesh());
    o.copy = !target.empty() && access(target.c_str(), F_OK) == 0 ? readFile(target) : "(none)";
    return o;
}

} // namespace

TEST(LoaderWithoutMemoryFiles, TheCopyIsReadFromDiskAndGivesWhatMemoryGives) {
    TempDir dir;
    const std::vector<Triangle> grid = boxRow(40);
    const struct {
        const char* what;
        std::string name; // the copy's; empty for none
        std::string bytes;
        bool loads;
    } cases[] = {
        {"a binary STL", "0.stl", binaryStl(grid), true},
        {"an OBJ", "1.obj", objText(grid), true},
        {"a damaged STL", "2.stl", binaryStl(grid).substr(0, 300), false},
        {"a copy that cannot be written", "missing/3.stl", binaryStl(grid), true},
        {"no copy at all", "", objText(grid), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string target = c.name.empty() ? "" : dir.file(c.name);
        const std::string source =
            dir.file(c.name.empty() ? "user.obj" : "user" + c.name.substr(c.name.rfind('.')));
        writeFile(source, c.bytes);
        const Outcome viaMemory = load(target, source, c.bytes);
        // The copy does not decide the load.
        EXPECT_EQ(viaMemory.status == NStatusOk, c.loads);
        unlink(target.c_str());
        const int code = runInChild(withoutMemoryFiles, [&] {
            NMemoryFile probe;
            const std::string one = "x";
            if (probe.hold(reinterpret_cast<const unsigned char*>(one.data()), one.size()))
                return 1;
            return load(target, source, c.bytes) == viaMemory ? 0 : 2;
        });
        EXPECT_EQ(code, 0) << describeChildCode(code)
                           << " (1: the loader's file in memory is still made; 2: another "
                              "outcome than through memory)";
    }
}
