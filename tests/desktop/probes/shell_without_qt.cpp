// Code of the shell as it is: the platform layer's headers, no Qt. It
// compiles, so that the probe with Qt fails for Qt alone.
#include "NemraAppDelegate.h"

int shellWithoutQt() {
    return static_cast<int>(sizeof(NemraAppDelegate));
}
