// The shell's workers where no thread can be started (an ordinary user at a
// process limit of one): the mesh loader loads on the calling thread, and the
// launch file's read-ahead reads nothing, so that the caller reads it. No
// std::system_error ends the viewer.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <system_error>
#include <thread>

#include "NStatus.h"
#include "NemraFilePrefetch.h"
#include "NemraMeshLoader.h"
#include "TestFiles.h"

TEST(WorkersWithoutThreads, TheLoaderLoadsHereAndTheReadAheadLeavesTheReadToTheCaller) {
    TempDir dir;
    chmod(dir.path().c_str(), 0777);
    const std::string cube = binaryStl(cubeTriangles());
    const std::string file = dir.file("cube.stl");
    writeFile(file, cube);
    chmod(file.c_str(), 0644);

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Root is not held to the process limit: an ordinary user is.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
            _exit(10);
        const rlimit one = {1, 1};
        if (setrlimit(RLIMIT_NPROC, &one) != 0)
            _exit(11);
        try {
            std::thread probe([] {});
            probe.join();
            _exit(12);
        } catch (const std::system_error&) {
        }
        try {
            NemraMeshLoader copied(dir.file("0.stl"), plat::Bytes(cube.begin(), cube.end()));
            if (!copied.finished() || copied.writeStatus() != NStatusOk ||
                copied.status() != NStatusOk || copied.mesh().fn != 12)
                _exit(14);
            NemraFilePrefetch ahead(file);
            NemraFileBytes bytes;
            int status = -1;
            if (ahead.take(file, bytes, status))
                _exit(15);
        } catch (...) {
            _exit(16);
        }
        _exit(0);
    }
    int wstatus = 0;
    ASSERT_EQ(waitpid(child, &wstatus, 0), child);
    ASSERT_TRUE(WIFEXITED(wstatus)) << "ended by signal " << WTERMSIG(wstatus);
    EXPECT_EQ(WEXITSTATUS(wstatus), 0)
        << "10, 11: no ordinary user with a limit; 12: threads still start; 14: the copy "
           "and load; 15: the read-ahead handed bytes over; 16: an exception";
    EXPECT_TRUE(readFile(dir.file("0.stl")) == cube) << "the copy is not the bytes";
}
