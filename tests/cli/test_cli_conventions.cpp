// nemra-cli as a Unix tool: a table of command lines, each with its exit
// status and what it wrote where (standard output, standard error, files
// in the folder it runs in).
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "TestFiles.h"

namespace {

// What a stream or a file holds.
enum class Holds {
    Nothing,   // empty (or, for a file, absent)
    Png,       // a PNG picture
    Jpeg,      // a JPEG picture
    BinaryStl, // the cube as binary STL: 84 + 12 x 50 bytes
    Text,      // text with `text` in it
};

struct Row {
    std::vector<std::string> args; // CUBE: the cube's file, in the folder
    std::string input;             // "cube": the cube's bytes on standard input
    int status;
    Holds out;
    std::string outText = "";
    std::string errText = ""; // found in standard error; empty: standard error is empty
    std::string file = "";    // a file of the folder, and what it holds
    Holds fileHolds = Holds::Nothing;
    std::string fileText = "";
};

std::string quoted(const std::string& s) {
    std::string q = "'";
    for (char c : s)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

bool holds(const std::string& bytes, Holds kind, const std::string& text) {
    switch (kind) {
    case Holds::Nothing: return bytes.empty();
    case Holds::Png: return bytes.rfind("\x89PNG\r\n\x1a\n", 0) == 0;
    case Holds::Jpeg: return bytes.rfind("\xff\xd8\xff", 0) == 0;
    case Holds::BinaryStl: return bytes.size() == 84u + 12u * 50u && bytes.rfind("solid", 0) != 0;
    case Holds::Text: return bytes.find(text) != std::string::npos;
    }
    return false;
}

} // namespace

TEST(CliConventions, EachCommandLineExitsAndWritesAsAUnixToolDoes) {
    const std::string esc = "bad\x1b[2Jname.stl";
    const Row rows[] = {
        // Version and help: standard output, status 0.
        {{"--version"}, "", 0, Holds::Text, "nemra-cli " NEMRA_VERSION "\n", ""},
        {{"--help"}, "", 0, Holds::Text, "Usage:", ""},
        {{"render", "--help"}, "", 0, Holds::Text, "--mode", ""},
        {{"convert", "--help"}, "", 0, Holds::Text, "--ascii", ""},
        {{"info", "--help"}, "", 0, Holds::Text, "--json", ""},
        // "-" as the output: standard output, no file named "-".
        {{"render", "CUBE", "-", "--size", "32x24"}, "", 0, Holds::Png, "", "", "-"},
        {{"convert", "CUBE", "-", "--to", "off"}, "", 0, Holds::Text, "OFF\n", "", "-"},
        {{"convert", "CUBE", "-", "--to", "stl"}, "", 0, Holds::BinaryStl, "", "", "-"},
        {{"convert", "CUBE", "-"}, "", 2, Holds::Nothing, "", "needs --to", "-"},
        // "-" as the input: standard input, its type given.
        {{"info", "-", "--from", "stl"}, "cube", 0, Holds::Text, "faces: 12\n", ""},
        {{"render", "-", "-", "--from", "stl", "--size", "16x16"}, "cube", 0, Holds::Png, "", ""},
        {{"info", "-"}, "cube", 2, Holds::Nothing, "", "needs --from"},
        {{"info", "CUBE", "--from", "stl"}, "", 2, Holds::Nothing, "", "--from is for"},
        // The picture's type from the output's ending; else nothing written.
        {{"render", "CUBE", "pic.png", "--size", "32x24"},
         "",
         0,
         Holds::Nothing,
         "",
         "",
         "pic.png",
         Holds::Png},
        {{"render", "CUBE", "pic.jpg", "--size", "32x24"},
         "",
         0,
         Holds::Nothing,
         "",
         "",
         "pic.jpg",
         Holds::Jpeg},
        {{"render", "CUBE", "pic.JPEG", "--size", "32x24"},
         "",
         0,
         Holds::Nothing,
         "",
         "",
         "pic.JPEG",
         Holds::Jpeg},
        {{"render", "CUBE", "pic.bmp"},
         "",
         2,
         Holds::Nothing,
         "",
         ".png, .jpg or .jpeg",
         "pic.bmp"},
        {{"render", "CUBE", "pic"}, "", 2, Holds::Nothing, "", ".png, .jpg or .jpeg", "pic"},
        // Binary STL unless --ascii.
        {{"convert", "CUBE", "out.stl"},
         "",
         0,
         Holds::Nothing,
         "",
         "",
         "out.stl",
         Holds::BinaryStl},
        {{"convert", "CUBE", "out.stl", "--ascii"},
         "",
         0,
         Holds::Nothing,
         "",
         "",
         "out.stl",
         Holds::Text,
         "solid"},
        {{"convert", "CUBE", "out.obj", "--ascii"},
         "",
         2,
         Holds::Nothing,
         "",
         "for STL output only",
         "out.obj"},
        // Never over its own input: status 2, the file as it was.
        {{"convert", "CUBE", "CUBE"},
         "",
         2,
         Holds::Nothing,
         "",
         "would replace",
         "cube.stl",
         Holds::BinaryStl},
        {{"render", "CUBE", "CUBE"},
         "",
         2,
         Holds::Nothing,
         "",
         "would replace",
         "cube.stl",
         Holds::BinaryStl},
        // "--" ends the options: a file named like one.
        {{"info", "--", "-dash.stl"}, "", 0, Holds::Text, "faces: 12\n", ""},
        {{"info", "-dash.stl"}, "", 2, Holds::Nothing, "", "Usage:"},
        // A name's control bytes are escaped in messages and text.
        {{"info", esc},
         "",
         1,
         Holds::Text,
         "file: bad\\x1b[2Jname.stl\n",
         "nemra-cli: bad\\x1b[2Jname.stl: "},
        // A wrong command line: the usage on standard error, status 2.
        {{}, "", 2, Holds::Nothing, "", "Usage:"},
        {{"paint", "CUBE"}, "", 2, Holds::Nothing, "", "Usage:"},
        {{"render", "CUBE", "x.png", "--size", "0x1"},
         "",
         2,
         Holds::Nothing,
         "",
         "bad size",
         "x.png"},
    };
    for (const Row& row : rows) {
        TempDir dir;
        const std::string cube = binaryStl(cubeTriangles());
        writeFile(dir.file("cube.stl"), cube);
        writeFile(dir.file("-dash.stl"), cube);
        writeFile(dir.file("stdin"), row.input == "cube" ? cube : "");
        std::string cmd = "cd " + quoted(dir.path()) + " && " + quoted(NEMRA_CLI);
        std::string line;
        for (const std::string& arg : row.args) {
            cmd += " " + quoted(arg == "CUBE" ? "cube.stl" : arg);
            line += arg + " ";
        }
        cmd += " <stdin >.out 2>.err";
        const int raw = std::system(cmd.c_str());
        SCOPED_TRACE(line);
        const std::string out = readFile(dir.file(".out"));
        const std::string err = readFile(dir.file(".err"));
        EXPECT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, row.status) << err;
        EXPECT_TRUE(holds(out, row.out, row.outText)) << out.substr(0, 200);
        if (row.errText.empty()) {
            EXPECT_EQ(err, "");
        } else {
            EXPECT_NE(err.find(row.errText), std::string::npos) << err;
        }
        if (row.status != 0 && row.status != 1) {
            EXPECT_EQ(err.rfind("nemra-cli: ", 0), 0u) << err;
        }
        EXPECT_EQ(err.find('\x1b'), std::string::npos) << "a raw control byte in: " << err;
        EXPECT_EQ(out.find('\x1b'), std::string::npos) << "a raw control byte in the output";
        if (!row.file.empty()) {
            const std::string bytes = readFile(dir.file(row.file));
            EXPECT_TRUE(holds(bytes, row.fileHolds, row.fileText)) << row.file;
        }
        // Nothing else was left in the folder.
        std::vector<std::string> expected = {"-dash.stl", ".err", ".out", "cube.stl", "stdin"};
        if (!row.file.empty() && row.fileHolds != Holds::Nothing && row.file != "cube.stl")
            expected.push_back(row.file);
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(dir.entries(), expected);
    }
}
