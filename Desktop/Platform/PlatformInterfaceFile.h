// The main interface file's hook. Private to the platform layer.
#pragma once

class QMainWindow;

namespace plat {

// Builds the main interface file's window and menus into the window. Defined
// by the source that nemra_add_interface_file generates for a program.
void setUpMainInterface(QMainWindow& window);

} // namespace plat
