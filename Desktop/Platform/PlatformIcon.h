// The icon of the application's windows.
#pragma once

#include <string>

namespace plat {

// The icon theme's icon of the name where the desktop has one (an installed
// program's), else the program's resource of that name and type ("nemra",
// "png"). False when neither is there.
bool setApplicationIcon(const std::string& name, const std::string& resourceType);

} // namespace plat
