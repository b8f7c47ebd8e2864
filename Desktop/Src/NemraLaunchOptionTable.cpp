#include "NemraLaunchOptions.h"

// The viewer's options as the usage, the parser, the man page and the
// completions know them; nothing of the toolkit, so that the build's
// document writer links it alone.
#include <algorithm>

#include "formats/NFileTypes.h"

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
