// Where nemra-cli's output goes when it is not a plain new file: the input
// itself, a symbolic link, a pipe, a character device, a socket, and a
// standard output that cannot take what is printed.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "TestFiles.h"

namespace {

struct CliRun {
    int status = -1;
    std::string out; // what reached the pipe that was standard output or the FIFO
    std::string err;
};

// Runs nemra-cli with the arguments. Standard output is a pipe read here,
// or the file at stdoutPath (an empty path: the pipe). When fifo is given,
// it is read as well, from before the program starts until it is closed,
// and what came through is returned as out.
CliRun runCli(const std::vector<std::string>& args, const std::string& stdoutPath = "",
              const std::string& fifo = "") {
    TempDir dir;
    const std::string errPath = dir.file("err");
    int pipeFds[2] = {-1, -1};
    int readFd = -1;
    if (!fifo.empty()) {
        // Opened before the writer: the program's open finds a reader.
        readFd = open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    } else if (stdoutPath.empty()) {
        if (pipe2(pipeFds, O_CLOEXEC) != 0)
            return {};
        readFd = pipeFds[0];
    }
    const pid_t child = fork();
    if (child == 0) {
        const int errFd = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(errFd, 2);
        const int in = open("/dev/null", O_RDONLY);
        dup2(in, 0);
        if (!stdoutPath.empty()) {
            const int outFd = open(stdoutPath.c_str(), O_WRONLY);
            if (outFd < 0)
                _exit(102);
            dup2(outFd, 1);
        } else if (pipeFds[1] >= 0) {
            dup2(pipeFds[1], 1);
        } else {
            dup2(in, 1);
        }
        std::vector<const char*> argv = {NEMRA_CLI};
        for (const std::string& a : args)
            argv.push_back(a.c_str());
        argv.push_back(nullptr);
        execv(NEMRA_CLI, const_cast<char* const*>(argv.data()));
        _exit(101);
    }
    if (pipeFds[1] >= 0)
        close(pipeFds[1]);
    CliRun run;
    bool exited = false;
    int wstatus = 0;
    // Read until the writer has closed its end, or the program has ended
    // without ever opening it.
    while (readFd >= 0) {
        pollfd p = {readFd, POLLIN, 0};
        poll(&p, 1, 50);
        char buffer[65536];
        const ssize_t n = read(readFd, buffer, sizeof buffer);
        if (n > 0) {
            run.out.append(buffer, static_cast<size_t>(n));
            continue;
        }
        if (n == 0 && (p.revents & POLLHUP))
            break;
        if (exited)
            break;
        exited = waitpid(child, &wstatus, WNOHANG) == child;
    }
    if (readFd >= 0)
        close(readFd);
    if (!exited && waitpid(child, &wstatus, 0) != child)
        return run;
    run.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
    run.err = readFile(errPath);
    return run;
}

bool isPng(const std::string& bytes) {
    return bytes.size() > 8 && bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0;
}

mode_t kindOf(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0 ? (st.st_mode & S_IFMT) : 0;
}

std::string linkText(const std::string& path) {
    char buffer[4096];
    const ssize_t n = readlink(path.c_str(), buffer, sizeof buffer);
    return n > 0 ? std::string(buffer, static_cast<size_t>(n)) : std::string();
}

class CliOutputs : public ::testing::Test {
protected:
    void SetUp() override {
        m_sCube = m_oDir.file("cube.stl");
        m_sCubeBytes = binaryStl(cubeTriangles());
        writeFile(m_sCube, m_sCubeBytes);
    }
    TempDir m_oDir;
    std::string m_sCube;
    std::string m_sCubeBytes;
};

} // namespace

TEST_F(CliOutputs, RenderRefusesToDrawOverItsInput) {
    ASSERT_EQ(symlink("cube.stl", m_oDir.file("link.stl").c_str()), 0);
    ASSERT_EQ(link(m_sCube.c_str(), m_oDir.file("hard.stl").c_str()), 0);
    const std::vector<std::string> outputs = {m_sCube, m_oDir.path() + "/./cube.stl",
                                              m_oDir.file("link.stl"), m_oDir.file("hard.stl")};
    for (const std::string& out : outputs) {
        SCOPED_TRACE(out);
        const CliRun run = runCli({"render", m_sCube, out});
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.err,
                  "nemra-cli: " + out + ": the picture would replace the mesh it is drawn from\n");
        EXPECT_EQ(readFile(m_sCube), m_sCubeBytes);
        EXPECT_EQ(kindOf(m_oDir.file("link.stl")), S_IFLNK);
    }
    // Drawn from the link, onto the file: the same refusal.
    EXPECT_EQ(runCli({"render", m_oDir.file("link.stl"), m_sCube}).status, 2);
    EXPECT_EQ(readFile(m_sCube), m_sCubeBytes);
}

// Converting a file onto itself would put the viewer's form of the mesh in
// the user's file (an OBJ's materials, normals and texture coordinates
// gone): refused as a wrong command line, whichever name reaches it.
TEST_F(CliOutputs, ConvertRefusesToWriteOverItsInput) {
    ASSERT_EQ(symlink("cube.stl", m_oDir.file("link.stl").c_str()), 0);
    ASSERT_EQ(link(m_sCube.c_str(), m_oDir.file("hard.stl").c_str()), 0);
    const std::vector<std::pair<std::string, std::string>> pairs = {
        {m_sCube, m_sCube},
        {m_oDir.file("link.stl"), m_oDir.file("link.stl")},
        {m_sCube, m_oDir.file("link.stl")},
        {m_oDir.file("hard.stl"), m_oDir.path() + "/./cube.stl"},
    };
    for (const auto& [in, out] : pairs) {
        SCOPED_TRACE(in + " -> " + out);
        const CliRun run = runCli({"convert", in, out, "--ascii"});
        EXPECT_EQ(run.status, 2) << run.err;
        EXPECT_EQ(run.err, "nemra-cli: " + out +
                               ": the converted mesh would replace the file it is read from\n");
        EXPECT_EQ(readFile(m_sCube), m_sCubeBytes);
        EXPECT_EQ(kindOf(m_oDir.file("link.stl")), S_IFLNK);
        EXPECT_EQ(linkText(m_oDir.file("link.stl")), "cube.stl");
    }
}

TEST_F(CliOutputs, SymbolicLinkOutputIsFollowedAndStays) {
    ASSERT_EQ(mkdir(m_oDir.file("pictures").c_str(), 0755), 0);
    writeFile(m_oDir.file("pictures/old.png"), "old picture");
    ASSERT_EQ(chmod(m_oDir.file("pictures/old.png").c_str(), 0604), 0);
    ASSERT_EQ(symlink("pictures/old.png", m_oDir.file("existing.png").c_str()), 0);
    ASSERT_EQ(symlink("existing.png", m_oDir.file("chain.png").c_str()), 0);
    ASSERT_EQ(symlink("pictures/new.png", m_oDir.file("dangling.png").c_str()), 0);
    ASSERT_EQ(symlink("missing/new.png", m_oDir.file("nowhere.png").c_str()), 0);

    struct Case {
        const char* link;
        const char* file; // what is written, relative to the folder
    };
    for (const Case& c :
         {Case{"existing.png", "pictures/old.png"}, Case{"chain.png", "pictures/old.png"},
          Case{"dangling.png", "pictures/new.png"}}) {
        SCOPED_TRACE(c.link);
        const std::string target = linkText(m_oDir.file(c.link));
        writeFile(m_oDir.file("pictures/old.png"), "old picture");
        const CliRun run = runCli({"render", m_sCube, m_oDir.file(c.link), "--size", "32x24"});
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(kindOf(m_oDir.file(c.link)), S_IFLNK);
        EXPECT_EQ(linkText(m_oDir.file(c.link)), target);
        EXPECT_TRUE(isPng(readFile(m_oDir.file(c.file))));
    }
    struct stat st;
    ASSERT_EQ(stat(m_oDir.file("pictures/old.png").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0604u);
    EXPECT_EQ(folderEntries(m_oDir.file("pictures")),
              (std::vector<std::string>{"new.png", "old.png"}));

    const CliRun nowhere = runCli({"render", m_sCube, m_oDir.file("nowhere.png")});
    EXPECT_EQ(nowhere.status, 1);
    EXPECT_EQ(nowhere.err,
              "nemra-cli: " + m_oDir.file("nowhere.png") + ": the folder does not exist\n");
    EXPECT_EQ(kindOf(m_oDir.file("nowhere.png")), S_IFLNK);
}

TEST_F(CliOutputs, PipesAndDevicesAreWrittenIntoNotReplaced) {
    // Standard output as the output, a pipe to a reader.
    const CliRun toStdout = runCli({"render", m_sCube, "/dev/stdout", "--size", "64x48"});
    EXPECT_EQ(toStdout.status, 0) << toStdout.err;
    EXPECT_TRUE(isPng(toStdout.out));

    // A named pipe, for the picture and for a converted mesh.
    const std::string fifo = m_oDir.file("picture.png");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const CliRun toFifo = runCli({"render", m_sCube, fifo, "--size", "64x48"}, "", fifo);
    EXPECT_EQ(toFifo.status, 0) << toFifo.err;
    EXPECT_TRUE(isPng(toFifo.out));
    EXPECT_EQ(kindOf(fifo), S_IFIFO);
    const std::string meshFifo = m_oDir.file("mesh.stl");
    ASSERT_EQ(mkfifo(meshFifo.c_str(), 0600), 0);
    const CliRun meshToFifo = runCli({"convert", m_sCube, meshFifo}, "", meshFifo);
    EXPECT_EQ(meshToFifo.status, 0) << meshToFifo.err;
    EXPECT_EQ(meshToFifo.out.size(), 84u + 50u * 12u); // binary STL unless --ascii
    EXPECT_EQ(kindOf(meshFifo), S_IFIFO);

    // Character devices: the null device takes everything, the full one
    // nothing. Root makes its own in the test folder (and could otherwise
    // replace the system's); an ordinary user cannot replace those.
    std::string null = "/dev/null";
    std::string full = "/dev/full";
    if (geteuid() == 0) {
        null = m_oDir.file("null.png");
        full = m_oDir.file("full.stl");
        ASSERT_EQ(mknod(null.c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
        ASSERT_EQ(mknod(full.c_str(), S_IFCHR | 0666, makedev(1, 7)), 0);
    }
    const CliRun toNull = runCli({"render", m_sCube, null});
    EXPECT_EQ(toNull.status, 0) << toNull.err;
    EXPECT_EQ(kindOf(null), S_IFCHR);
    for (const char* command : {"render", "convert"}) {
        SCOPED_TRACE(command);
        const CliRun toFull = runCli({command, m_sCube, full});
        EXPECT_EQ(toFull.status, 1);
        EXPECT_EQ(toFull.err, "nemra-cli: " + full + ": the disk is full\n");
        EXPECT_EQ(kindOf(full), S_IFCHR);
    }
}

TEST_F(CliOutputs, SocketIsNeverReplaced) {
    const std::string path = m_oDir.file("socket.png");
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    ASSERT_LT(path.size(), sizeof address.sun_path);
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    const CliRun run = runCli({"render", m_sCube, path});
    close(fd);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "nemra-cli: " + path + ": a device or socket has that name\n");
    EXPECT_EQ(kindOf(path), S_IFSOCK);
}

TEST_F(CliOutputs, StandardOutputThatTakesNothingFailsTheCommand) {
    const std::vector<std::vector<std::string>> commands = {{"info", m_sCube}, {"--help"}};
    for (const auto& args : commands) {
        SCOPED_TRACE(args[0]);
        const CliRun full = runCli(args, "/dev/full");
        EXPECT_EQ(full.status, 1);
        EXPECT_EQ(full.err, "nemra-cli: standard output: No space left on device\n");
        const CliRun fine = runCli(args, "/dev/null");
        EXPECT_EQ(fine.status, 0) << fine.err;
    }
    // A load that fails keeps its own status and message.
    writeFile(m_oDir.file("empty.stl"), "");
    const CliRun bad = runCli({"info", m_oDir.file("empty.stl")}, "/dev/full");
    EXPECT_EQ(bad.status, 1);
    EXPECT_NE(bad.err.find("the file is empty"), std::string::npos) << bad.err;
    EXPECT_NE(bad.err.find("standard output"), std::string::npos) << bad.err;
}
