// The command line of nemra-cli, read by CLI11. One table of commands and
// options (describeCli) gives the parsing, the help texts, and, through
// write_cli_docs at build time, the man page's lists and the shell
// completions, so that none of them can drift from the others.
#pragma once

#include <string>

namespace CLI {
class App;
}

struct NCliOptions {
    std::string command; // "render", "convert" or "info"
    std::string input;   // "-": standard input
    std::string output;  // "-": standard output
    // The type of a mesh read from standard input, of one written to
    // standard output: an ending of the table of file types ("stl").
    std::string from;
    std::string to;
    // How finely STEP and IGES shapes are cut into triangles: a name of the
    // table of CAD details.
    std::string cadDetail = "normal";
    // A mode name as NRenderMode has it; empty: the one the viewer opens the
    // mesh in (Flat, Points for a point cloud).
    std::string mode;
    int view = 1; // a ViewPreset: Top, the viewer's start view
    bool orthographic = false;
    bool edges = false;
    int background = 0; // an NBackground: black, as the viewer starts
    int up = 0;         // an NUpAxis: +z, as the viewer starts
    bool axes = false;  // the viewer's axes indicator, only when asked
    int width = 800;
    int height = 600;
    // info only: the file's unit (a key of NUnits) and the JSON form.
    std::string unit; // empty: millimetres
    bool json = false;
    // convert to STL: ASCII only when asked; --binary says the default.
    bool ascii = false;
    bool binary = false;
};

// The commands and options of nemra-cli, bound to options.
void describeCli(CLI::App& app, NCliOptions& options);

// What the command line asks for before any command runs.
struct NCliParse {
    int exitStatus = -1; // -1: run options.command; else exit with it
    std::string out;     // for standard output (help, version)
    std::string err;     // for standard error (what is wrong, and the usage)
};

NCliParse parseCliOptions(int argc, const char* const* argv, NCliOptions& options);

// The usage text of the whole program.
std::string cliUsage();
