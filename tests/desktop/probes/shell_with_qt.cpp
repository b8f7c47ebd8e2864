// Code of the shell that includes Qt: it must not compile, for only the
// platform layer may reach Qt (Qt is linked privately to it).
#include <QWidget>

#include "NemraAppDelegate.h"

int shellWithQt() {
    return static_cast<int>(sizeof(QWidget));
}
