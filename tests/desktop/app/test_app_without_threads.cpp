// The shell's workers where no thread can be started (an ordinary user at a
// process limit of one): the mesh loader loads on the calling thread, and the
// launch file's read-ahead reads nothing, so that the caller reads it. No
// std::system_error ends the viewer.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

#include "base/NStatus.h"
#include "ChildProcess.h"
#include "open/NemraFilePrefetch.h"
#include "open/NemraMeshLoader.h"
#include "TestFiles.h"

TEST(WorkersWithoutThreads, TheLoaderLoadsHereAndTheReadAheadLeavesTheReadToTheCaller) {
    TempDir dir;
    chmod(dir.path().c_str(), 0777);
    const std::string cube = binaryStl(cubeTriangles());
    const std::string file = dir.file("cube.stl");
    writeFile(file, cube);
    chmod(file.c_str(), 0644);

    const int code = runInChild(withoutThreads, [&] {
        NemraMeshLoader copied(dir.file("0.stl"), dir.file("0.stl"), file,
                               plat::Bytes(cube.begin(), cube.end()));
        if (!copied.finished() || copied.writeStatus() != NStatusOk ||
            copied.status() != NStatusOk || copied.mesh().fn != 12)
            return 1;
        NemraFilePrefetch ahead(file);
        NemraFileBytes bytes;
        int status = -1;
        return ahead.take(file, bytes, status) ? 2 : 0;
    });
    EXPECT_EQ(code, 0) << describeChildCode(code)
                       << " (1: the copy and load; 2: the read-ahead handed bytes over)";
    EXPECT_TRUE(readFile(dir.file("0.stl")) == cube) << "the copy is not the bytes";
}
