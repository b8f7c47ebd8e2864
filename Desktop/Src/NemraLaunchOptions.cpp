#include "NemraLaunchOptions.h"

namespace {

const std::string kScreenshot = "--screenshot";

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
