// A command line taken apart by the toolkit's parser (Qt's
// QCommandLineParser), before or without the application: options of one
// dash or two alike ("-platform xcb", "--screenshot=s.png"), an option's
// value the next argument whatever it looks like, "-" a positional
// argument, and "--" ending the options. The toolkit's own options are
// known to it as well, so that they are taken as the toolkit takes them.
#pragma once

#include <string>
#include <vector>

namespace plat {

struct CommandLineOption {
    // The names without dashes, the first the one results are given by:
    // {"help", "h"}.
    std::vector<std::string> names;
    bool takesValue = false;
};

struct CommandLine {
    // The options given, by their first names, in the order given: each
    // once for every time it was given.
    std::vector<std::string> given;
    // The value of each option that takes one, by its first name; the last
    // one given wins.
    std::vector<std::pair<std::string, std::string>> values;
    // The arguments that are not options, and all those after "--".
    std::vector<std::string> positional;
    // The first argument that is an option neither the caller's nor the
    // toolkit's, as written ("--frobnicate"), or empty.
    std::string unknownOption;
    // The option, as written, that ends the line without its value, or empty.
    std::string missingValue;

    bool isGiven(const std::string& name) const;
    // The value of the option, or empty.
    std::string value(const std::string& name) const;
};

CommandLine parseCommandLine(const std::vector<CommandLineOption>& options,
                             const std::vector<std::string>& arguments);

} // namespace plat
