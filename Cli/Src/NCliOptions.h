// The command line of nemra-cli.
#pragma once

#include <string>

struct NCliOptions {
    std::string command; // "render", "convert", "info" or "help"
    std::string input;
    std::string output;
    std::string mode = "Flat"; // a mode name as NRenderMode has it
    int view = 1;              // a ViewPreset: Top, the viewer's start view
    bool orthographic = false;
    bool edges = false;
    int width = 800;
    int height = 600;
    // Any of the options above was given (only render takes them).
    bool renderOptionGiven = false;
    // info only: the file's unit (a key of NUnits) and the JSON form.
    std::string unit; // empty: millimetres
    bool json = false;
    // convert to STL: "binary" or "ascii" (the default) from --binary or
    // --ascii; empty when neither was given.
    std::string stlForm;
};

// Fills the options from the arguments. Returns an empty string, or what is
// wrong with the command line.
std::string parseCliOptions(int argc, const char* const* argv, NCliOptions& options);

// The usage text, naming the file types the core reads and writes.
std::string cliUsage();
