// nemra-cli convert when the output cannot be written: a full disk, a folder
// without write permission, a missing folder, a folder at the target's name.
// Each fails with status 1 and the reason on stderr, keeps an existing file
// byte for byte and leaves nothing beside it.
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ScratchFilesystem.h"
#include "TestFiles.h"

namespace {

struct Limits {
    bool asNobody = false; // uid and gid 65534, so that permissions apply to root too
    rlim_t fileSize = 0;   // RLIMIT_FSIZE in bytes; 0 for none
};

struct CliResult {
    int status = -1;
    std::string err;
};

// Runs nemra-cli convert IN OUT in a child with the limits; stderr is read
// back from a file the parent opened.
CliResult convert(const std::string& program, const std::string& in, const std::string& out,
                  const Limits& limits) {
    TempDir dir;
    const std::string errPath = dir.file("err");
    const int errFd = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (errFd < 0)
        return {};
    const pid_t child = fork();
    if (child == 0) {
        dup2(errFd, 2);
        const int devNull = open("/dev/null", O_RDWR);
        dup2(devNull, 0);
        dup2(devNull, 1);
        if (limits.fileSize > 0) {
            signal(SIGXFSZ, SIG_IGN);
            const rlimit limit = {limits.fileSize, limits.fileSize};
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        if (limits.asNobody && geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
            _exit(100);
        execl(program.c_str(), program.c_str(), "convert", in.c_str(), out.c_str(),
              static_cast<char*>(nullptr));
        _exit(101);
    }
    close(errFd);
    CliResult run;
    int wstatus = 0;
    if (child > 0 && waitpid(child, &wstatus, 0) == child && WIFEXITED(wstatus))
        run.status = WEXITSTATUS(wstatus);
    run.err = readFile(errPath);
    return run;
}

class CliFaults : public ::testing::Test {
protected:
    void SetUp() override {
        // Every folder on the way is open to the ordinary user of the
        // permission case.
        chmod(m_oDir.path().c_str(), 0755);
        m_sCube = m_oDir.file("cube.stl");
        writeFile(m_sCube, binaryStl(cubeTriangles()));
        chmod(m_sCube.c_str(), 0644);
        // The build folder may be closed to that user (a clone in a private
        // temporary folder): it runs a copy of the program from here.
        m_sProgram = m_oDir.file("nemra-cli");
        writeFile(m_sProgram, readFile(NEMRA_CLI));
        chmod(m_sProgram.c_str(), 0755);
    }
    TempDir m_oDir;
    std::string m_sCube;
    std::string m_sProgram;
};

const std::string kOld = "the file that was there\n";

} // namespace

TEST_F(CliFaults, ConvertThatCannotWriteSaysWhyAndLosesNothing) {
    const std::string locked = m_oDir.file("locked");
    ASSERT_EQ(mkdir(locked.c_str(), 0755), 0);
    writeFile(locked + "/model.obj", kOld);
    chmod((locked + "/model.obj").c_str(), 0666);
    ASSERT_EQ(chmod(locked.c_str(), 0555), 0);
    ASSERT_EQ(mkdir(m_oDir.file("folder.obj").c_str(), 0755), 0);

    struct Case {
        const char* name;
        std::string out;
        Limits limits;
        std::string reason;
    };
    const std::vector<Case> cases = {
        {"folder without write permission",
         locked + "/model.obj",
         {true, 0},
         "the folder is not writable"},
        {"new file in that folder", locked + "/new.stl", {true, 0}, "the folder is not writable"},
        {"missing folder", m_oDir.file("missing/model.obj"), {}, "the folder does not exist"},
        {"a folder at the name", m_oDir.file("folder.obj"), {}, "a folder has that name"},
        // A file-size limit: the writes fail part-way as on a full disk.
        {"file-size limit", locked + "/model.obj", {false, 200}, "the disk is full"},
    };
    const std::vector<std::string> before = folderEntries(m_oDir.path());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Root may write into the locked folder: only the size limit stops it.
        if (c.limits.fileSize > 0)
            chmod(locked.c_str(), 0755);
        const CliResult run = convert(m_sProgram, m_sCube, c.out, c.limits);
        if (c.limits.fileSize > 0)
            chmod(locked.c_str(), 0555);
        EXPECT_EQ(run.status, 1) << run.err;
        EXPECT_EQ(run.err, "nemra-cli: " + c.out + ": " + c.reason + "\n");
        EXPECT_EQ(readFile(locked + "/model.obj"), kOld);
        EXPECT_EQ(folderEntries(locked), std::vector<std::string>{"model.obj"});
        EXPECT_EQ(folderEntries(m_oDir.file("folder.obj")), std::vector<std::string>{});
        EXPECT_EQ(folderEntries(m_oDir.path()), before);
    }
    chmod(locked.c_str(), 0755);
}

TEST_F(CliFaults, ConvertOntoAFullDiskSaysSoAndLosesNothing) {
    const std::string disk = m_oDir.file("disk");
    ASSERT_EQ(mkdir(disk.c_str(), 0755), 0);
    ScratchTmpfs fs(disk, "64k");
    if (!fs.mounted())
        GTEST_SKIP() << fs.whyNot() << "; the file-size limit case stands in for a full disk";
    writeFile(disk + "/model.stl", kOld);
    ASSERT_TRUE(fs.fill());
    const std::vector<std::string> before = folderEntries(disk);

    for (const std::string name : {"model.stl", "new.obj"}) {
        SCOPED_TRACE(name);
        const CliResult run = convert(m_sProgram, m_sCube, disk + "/" + name, {});
        EXPECT_EQ(run.status, 1) << run.err;
        EXPECT_EQ(run.err, "nemra-cli: " + disk + "/" + name + ": the disk is full\n");
        EXPECT_EQ(readFile(disk + "/model.stl"), kOld);
        EXPECT_EQ(folderEntries(disk), before);
    }

    // With room again the same command writes the file.
    ASSERT_EQ(unlink((disk + "/.filler").c_str()), 0);
    const CliResult run = convert(m_sProgram, m_sCube, disk + "/model.stl", {});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(readFile(disk + "/model.stl").size(), 84u + 50u * 12u); // binary STL
}
