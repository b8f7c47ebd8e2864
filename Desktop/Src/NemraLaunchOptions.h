// What the viewer is asked to do at start, from the arguments the toolkit
// left: files to open after the built-in cube, and where to save a
// screenshot of the window before quitting (for runs without a display).
//
//   nemra [--screenshot PNG] [FILE...]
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
