// The viewer: the application run with its delegate. The arguments go to the
// toolkit first; what it leaves are files to open after the built-in cube.
#include "NemraAppDelegate.h"

int main(int argc, char** argv) {
    return plat::applicationMain(argc, argv, &NemraAppDelegate::make);
}
