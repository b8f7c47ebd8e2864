// nemra-cli: render, convert and describe mesh files without a display.
#include <cstdio>

#include "NCliCommands.h"
#include "NCliOptions.h"

int main(int argc, char** argv) {
    NCliOptions options;
    const std::string error = parseCliOptions(argc, argv, options);
    if (!error.empty()) {
        std::fprintf(stderr, "nemra-cli: %s\n\n%s", error.c_str(), kCliUsage);
        return 2;
    }
    if (options.command == "help") {
        std::fputs(kCliUsage, stdout);
        return 0;
    }
    if (options.command == "render")
        return runRender(options);
    if (options.command == "convert")
        return runConvert(options);
    return runInfo(options);
}
