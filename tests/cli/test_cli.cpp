// nemra-cli from the outside: exit statuses, messages, and the files it
// writes.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <QImage>

#include <cstdio>
#include <string>
#include <vector>

#include "TestFiles.h"

namespace {

struct CliRun {
    int status;
    std::string out;
    std::string err;
};

std::string quoted(const std::string& s) {
    std::string q = "'";
    for (char c : s)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

CliRun runCli(const std::vector<std::string>& args) {
    TempDir dir;
    std::string cmd = quoted(NEMRA_CLI);
    for (const std::string& a : args)
        cmd += " " + quoted(a);
    cmd += " >" + quoted(dir.file("out")) + " 2>" + quoted(dir.file("err")) + " </dev/null";
    const int raw = std::system(cmd.c_str());
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, readFile(dir.file("out")),
            readFile(dir.file("err"))};
}

class Cli : public ::testing::Test {
protected:
    void SetUp() override {
        m_sCube = m_oDir.file("cube.stl");
        writeFile(m_sCube, binaryStl(cubeTriangles()));
    }
    TempDir m_oDir;
    std::string m_sCube;
};

} // namespace

TEST_F(Cli, HelpAndCommandLineErrors) {
    const CliRun help = runCli({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("render IN OUT.png"), std::string::npos);

    const std::vector<std::vector<std::string>> wrong = {
        {},
        {"paint", m_sCube},
        {"info"},
        {"info", m_sCube, "extra"},
        {"render", m_sCube},
        {"render", m_sCube, "x.png", "--mode", "flat"},
        {"render", m_sCube, "x.png", "--mode"},
        {"render", m_sCube, "x.png", "--size", "0x10"},
        {"render", m_sCube, "x.png", "--size", "100"},
        {"render", m_sCube, "x.png", "--size", "99999x10"},
        {"convert", m_sCube, "x.obj", "--mode", "Box"},
        {"info", m_sCube, "--verbose"},
    };
    for (const auto& args : wrong) {
        const CliRun r = runCli(args);
        std::string line;
        for (const auto& a : args)
            line += a + " ";
        EXPECT_EQ(r.status, 2) << line;
        EXPECT_EQ(r.err.rfind("nemra-cli: ", 0), 0u) << line << r.err;
        EXPECT_NE(r.err.find("Usage:"), std::string::npos) << line;
    }
    EXPECT_TRUE(m_oDir.entries() == std::vector<std::string>{"cube.stl"});
}

TEST_F(Cli, InfoGivesCountsAndBox) {
    const CliRun r = runCli({"info", m_sCube});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("loaded: yes"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("vertices: 8\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("faces: 12\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("bounding box: -1 -1 -1 to 1 1 1"), std::string::npos) << r.out;

    writeFile(m_oDir.file("bad.stl"), "solid x\n facet normal 0 0 0\n outer loop\n vertex 1 2\n");
    const CliRun bad = runCli({"info", m_oDir.file("bad.stl")});
    EXPECT_EQ(bad.status, 1);
    EXPECT_NE(bad.out.find("vertices: 0"), std::string::npos);
    EXPECT_NE(bad.err.find("bad.stl: "), std::string::npos) << bad.err;
}

TEST_F(Cli, RenderDrawsTheViewersPicture) {
    struct Case {
        const char* mode;
        bool filledCentre;
    };
    for (const Case& c : {Case{"Flat", true}, Case{"Smooth", true}, Case{"Wire", false},
                          Case{"Box", false}, Case{"Points", false}}) {
        const std::string png = m_oDir.file(std::string(c.mode) + ".png");
        const CliRun r = runCli({"render", m_sCube, png, "--mode", c.mode, "--size", "160x120"});
        ASSERT_EQ(r.status, 0) << r.err;
        QImage image(QString::fromStdString(png));
        ASSERT_FALSE(image.isNull()) << c.mode;
        EXPECT_EQ(image.width(), 160);
        EXPECT_EQ(image.height(), 120);
        const QColor corner = image.pixelColor(2, 2);
        EXPECT_EQ(corner, QColor(0, 0, 0)) << c.mode;
        // The cube's front face, orange when filled, black inside otherwise
        // (a point off the face diagonals).
        const QColor inside = image.pixelColor(85, 55);
        if (c.filledCentre) {
            EXPECT_GT(inside.red(), 150) << c.mode;
            EXPECT_GT(inside.green(), 100) << c.mode;
            EXPECT_EQ(inside.blue(), 0) << c.mode;
        } else {
            EXPECT_EQ(inside, QColor(0, 0, 0)) << c.mode;
        }
    }
}

TEST_F(Cli, ConvertWritesTheChosenFormatAndLosesNothingOnFailure) {
    const CliRun toObj = runCli({"convert", m_sCube, m_oDir.file("cube.obj")});
    ASSERT_EQ(toObj.status, 0) << toObj.err;
    const std::string obj = readFile(m_oDir.file("cube.obj"));
    int vertexLines = 0;
    for (size_t at = obj.find("\nv "); at != std::string::npos; at = obj.find("\nv ", at + 1))
        ++vertexLines;
    EXPECT_EQ(vertexLines, 8);
    const CliRun info = runCli({"info", m_oDir.file("cube.obj")});
    EXPECT_NE(info.out.find("vertices: 8\nfaces: 12\n"), std::string::npos) << info.out;

    const CliRun toStl = runCli({"convert", m_oDir.file("cube.obj"), m_oDir.file("back.stl")});
    ASSERT_EQ(toStl.status, 0) << toStl.err;
    EXPECT_EQ(readFile(m_oDir.file("back.stl")).rfind("solid vcg\n", 0), 0u);

    // Failures: the old file stays, nothing else appears.
    writeFile(m_oDir.file("keep.obj"), "old\n");
    writeFile(m_oDir.file("empty.stl"), "");
    const CliRun emptyIn = runCli({"convert", m_oDir.file("empty.stl"), m_oDir.file("keep.obj")});
    EXPECT_EQ(emptyIn.status, 1);
    EXPECT_NE(emptyIn.err.find("empty"), std::string::npos) << emptyIn.err;
    const CliRun noFolder = runCli({"convert", m_sCube, m_oDir.file("nowhere/x.stl")});
    EXPECT_EQ(noFolder.status, 1);
    EXPECT_NE(noFolder.err.find("folder does not exist"), std::string::npos) << noFolder.err;
    const CliRun badEnding = runCli({"convert", m_sCube, m_oDir.file("keep.ply")});
    EXPECT_EQ(badEnding.status, 1);
    EXPECT_EQ(readFile(m_oDir.file("keep.obj")), "old\n");
    EXPECT_TRUE(m_oDir.entries() == (std::vector<std::string>{"back.stl", "cube.obj", "cube.stl",
                                                              "empty.stl", "keep.obj"}));
}
