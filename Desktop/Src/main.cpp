// The viewer: the application run with its delegate. The usage, the version
// and a wrong option are answered before any window; then the arguments go
// to the toolkit first, and what it leaves are files to open after the
// built-in cube.
#include "NemraAppDelegate.h"
#include "NemraLaunchOptions.h"

int main(int argc, char** argv) {
    const int answered = answerLaunchArguments(argc, argv);
    if (answered >= 0)
        return answered;
    return plat::applicationMain(argc, argv, &NemraAppDelegate::make);
}
