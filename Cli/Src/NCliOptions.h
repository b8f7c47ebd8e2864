// The command line of nemra-cli.
#pragma once

#include <string>

struct NCliOptions {
    std::string command; // "render", "convert", "info" or "help"
    std::string input;
    std::string output;
    std::string mode = "Flat";
    int width = 800;
    int height = 600;
    // info only: the file's unit (a key of NUnits) and the JSON form.
    std::string unit; // empty: millimetres
    bool json = false;
};

// Fills the options from the arguments. Returns an empty string, or what is
// wrong with the command line.
std::string parseCliOptions(int argc, const char* const* argv, NCliOptions& options);

extern const char* const kCliUsage;
