#include "NemraLaunchOptions.h"

#include <algorithm>
#include <cstdio>

#include "formats/NFileTypes.h"

#ifndef NEMRA_VERSION
#define NEMRA_VERSION "unknown"
#endif

const std::vector<NemraLaunchOptionInfo>& nemraLaunchOptionTable() {
    static const std::vector<NemraLaunchOptionInfo> table = {
        {"--screenshot", "PNG", "save a picture of the window once it is drawn, then quit"},
        {"--help", "", "this text"},
        {"--version", "", "the version of Nemra"},
        {"--", "", "the arguments after it are files, even if they start with -"},
    };
    return table;
}

std::string nemraUsage() {
    std::string options;
    for (const NemraLaunchOptionInfo& option : nemraLaunchOptionTable()) {
        std::string named = std::string(option.name) + (*option.value ? " " : "") + option.value;
        named.resize(std::max<size_t>(named.size() + 2, 18), ' ');
        options += "  " + named + option.help + "\n";
    }
    return "Usage: nemra [--screenshot PNG] [--] [FILE...]\n"
           "\n"
           "Shows the meshes of the " +
           typeNamesText("and") +
           " files given, one after the other,\n"
           "after the built-in cube; the last one stays on screen.\n"
           "\n" +
           options +
           "\n"
           "The toolkit's own options (such as -platform xcb or -display :1) are taken\n"
           "as well.\n";
}

namespace {

const std::string kScreenshot = "--screenshot";

// The toolkit's options, taken by it before the viewer sees the arguments:
// those that take the next argument as their value, and those that do not.
const char* const kToolkitOptionsWithValue[] = {
    "platform",    "platformpluginpath", "platformtheme", "plugin",  "qwindowgeometry",
    "qwindowicon", "qwindowtitle",       "session",       "display", "geometry",
    "style",       "stylesheet",         "name",          "title",   "qmljsdebugger"};
const char* const kToolkitFlags[] = {"reverse", "widgetcount", "nograb", "dograb", "sync"};

// The option's name without its one or two dashes.
std::string bareName(const std::string& argument) {
    const size_t dashes = argument.rfind("--", 0) == 0 ? 2 : 1;
    return argument.substr(dashes);
}

} // namespace

NemraLaunchOptions parseLaunchOptions(const std::vector<std::string>& arguments) {
    NemraLaunchOptions options;
    bool optionsEnded = false;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (!optionsEnded && argument == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && argument == kScreenshot && i + 1 < arguments.size()) {
            options.screenshotPath = arguments[++i];
        } else if (!optionsEnded && argument.rfind(kScreenshot + "=", 0) == 0) {
            options.screenshotPath = argument.substr(kScreenshot.size() + 1);
        } else {
            options.files.push_back(argument);
        }
    }
    return options;
}

NemraLaunchCheck checkLaunchArguments(const std::vector<std::string>& arguments) {
    NemraLaunchCheck check;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--")
            break;
        if (argument.size() < 2 || argument[0] != '-')
            continue;
        if (argument == "--help" || argument == "-h") {
            check.action = NemraLaunchAction::Help;
            return check;
        }
        if (argument == "--version") {
            check.action = NemraLaunchAction::Version;
            return check;
        }
        if (argument == kScreenshot) {
            if (i + 1 >= arguments.size()) {
                check.action = NemraLaunchAction::Wrong;
                check.error = kScreenshot + " needs the path of a PNG file";
                return check;
            }
            ++i;
            continue;
        }
        if (argument.rfind(kScreenshot + "=", 0) == 0)
            continue;
        const std::string name = bareName(argument);
        bool known = false;
        for (const char* option : kToolkitOptionsWithValue) {
            if (name == option) {
                known = true;
                ++i;
            }
        }
        for (const char* flag : kToolkitFlags)
            known = known || name == flag;
        if (!known) {
            check.action = NemraLaunchAction::Wrong;
            check.error = "unknown option " + argument;
            return check;
        }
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
    case NemraLaunchAction::Version: std::printf("nemra %s\n", NEMRA_VERSION); return 0;
    case NemraLaunchAction::Wrong:
        std::fprintf(stderr, "nemra: %s\n\n%s", check.error.c_str(), nemraUsage().c_str());
        return 2;
    }
    return -1;
}
