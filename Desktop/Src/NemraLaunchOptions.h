// What the viewer is asked to do at start. Before the toolkit starts, the
// whole command line is looked at for what needs no window: the usage, the
// version, or an option that is neither the viewer's nor the toolkit's.
// What the toolkit leaves is then taken apart into files to open after the
// built-in cube, and where to save a screenshot of the window before
// quitting (for runs without a display).
//
//   nemra [--screenshot PNG] [--] [FILE...]
#pragma once

#include <string>
#include <vector>

struct NemraLaunchOptions {
    std::vector<std::string> files;
    // Empty: run until the user quits.
    std::string screenshotPath;
};

// Everything that is not the screenshot option is a file; "--" ends the
// options, so that a file named "--screenshot" can be opened.
NemraLaunchOptions parseLaunchOptions(const std::vector<std::string>& arguments);

enum class NemraLaunchAction {
    Run,     // start the viewer
    Help,    // print the usage on standard output, exit 0
    Version, // print the version on standard output, exit 0
    Wrong,   // print the error and the usage on standard error, exit 2
};

struct NemraLaunchCheck {
    NemraLaunchAction action = NemraLaunchAction::Run;
    // For Wrong: what is wrong, "unknown option --frobnicate".
    std::string error;
};

// The whole command line (without the program's name), before the toolkit
// takes its own options (-platform xcb, -display :1, with one dash or two).
NemraLaunchCheck checkLaunchArguments(const std::vector<std::string>& arguments);

// The viewer's own options, as the usage, the man page and the shell
// completions list them (write_command_docs reads this table at build time).
struct NemraLaunchOptionInfo {
    const char* name;  // "--screenshot"
    const char* value; // its value's name ("PNG"), or empty for a flag
    const char* help;
};
const std::vector<NemraLaunchOptionInfo>& nemraLaunchOptionTable();

// The usage text, naming the file types the viewer opens, ending in a
// newline.
std::string nemraUsage();

// Runs the check on main's arguments and prints what it asks for. Returns
// the exit code when the viewer is not to start, else -1.
int answerLaunchArguments(int argc, char** argv);
