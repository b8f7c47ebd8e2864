#include "NemraLaunchOptions.h"

#include <algorithm>
#include <cstdio>

#include "base/NVersion.h"
#include "PlatformCommandLine.h"

namespace {

const std::string kScreenshot = "screenshot";
const std::string kHelp = "help";
const std::string kVersion = "version";

// The parser's options, from the table: each by its name without dashes
// ("--" is the parser's own), --help also as -h.
std::vector<plat::CommandLineOption> parserOptions() {
    std::vector<plat::CommandLineOption> options;
    for (const NemraLaunchOptionInfo& info : nemraLaunchOptionTable()) {
        const std::string name = std::string(info.name).substr(2);
        if (name.empty())
            continue;
        plat::CommandLineOption option{{name}, *info.value != '\0'};
        if (name == kHelp)
            option.names.push_back("h");
        options.push_back(option);
    }
    return options;
}

// Where the argument, as the option of that name, first stands among the
// arguments before "--", or the end.
size_t firstPlaceOf(const std::vector<std::string>& arguments,
                    const std::vector<std::string>& spellings) {
    for (size_t i = 0; i < arguments.size() && arguments[i] != "--"; ++i)
        for (const std::string& spelling : spellings)
            if (arguments[i] == spelling)
                return i;
    return arguments.size();
}

// The screenshot option ends the line without its value (the toolkit's
// options may: the toolkit does without theirs).
bool screenshotLacksItsValue(const plat::CommandLine& line) {
    const std::string& missing = line.missingValue;
    return missing == "--" + kScreenshot || missing == "-" + kScreenshot;
}

} // namespace

NemraLaunchOptions parseLaunchOptions(const std::vector<std::string>& arguments) {
    const plat::CommandLine line = plat::parseCommandLine(parserOptions(), arguments);
    NemraLaunchOptions options;
    options.files = line.positional;
    options.screenshotPath = line.value(kScreenshot);
    // The screenshot option last without its value (which the check before
    // the toolkit refuses) names a file.
    if (screenshotLacksItsValue(line))
        options.files.push_back(line.missingValue);
    return options;
}

NemraLaunchCheck checkLaunchArguments(const std::vector<std::string>& arguments) {
    const plat::CommandLine line = plat::parseCommandLine(parserOptions(), arguments);
    NemraLaunchCheck check;
    // Whichever comes first of the usage, the version and a wrong option
    // is answered.
    size_t wrongAt = arguments.size();
    if (!line.unknownOption.empty())
        wrongAt = firstPlaceOf(arguments, {line.unknownOption});
    else if (screenshotLacksItsValue(line))
        wrongAt = arguments.size() - 1;
    const size_t helpAt = line.isGiven(kHelp)
                              ? firstPlaceOf(arguments, {"--help", "-help", "-h", "--h"})
                              : arguments.size();
    const size_t versionAt = line.isGiven(kVersion)
                                 ? firstPlaceOf(arguments, {"--version", "-version"})
                                 : arguments.size();
    const size_t first = std::min({wrongAt, helpAt, versionAt});
    if (first == arguments.size())
        return check;
    if (first == helpAt) {
        check.action = NemraLaunchAction::Help;
    } else if (first == versionAt) {
        check.action = NemraLaunchAction::Version;
    } else {
        check.action = NemraLaunchAction::Wrong;
        check.error = line.unknownOption.empty()
                          ? "--" + kScreenshot + " needs the path of a PNG file"
                          : "unknown option " + line.unknownOption;
    }
    return check;
}

int answerLaunchArguments(int argc, char** argv) {
    std::vector<std::string> arguments;
    for (int i = 1; i < argc && argv[i]; ++i)
        arguments.emplace_back(argv[i]);
    const NemraLaunchCheck check = checkLaunchArguments(arguments);
    switch (check.action) {
    case NemraLaunchAction::Run: return -1;
    case NemraLaunchAction::Help: std::fputs(nemraUsage().c_str(), stdout); return 0;
    case NemraLaunchAction::Version: std::printf("nemra %s\n", nemraVersion()); return 0;
    case NemraLaunchAction::Wrong:
        std::fprintf(stderr, "nemra: %s\n\n%s", check.error.c_str(), nemraUsage().c_str());
        return 2;
    }
    return -1;
}
