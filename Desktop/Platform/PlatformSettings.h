// Values the application keeps between runs, by key, in the user's
// configuration folder ($XDG_CONFIG_HOME/Nemra, else ~/.config/Nemra).
#pragma once

#include <string>

namespace plat {

// The value stored under the key, or fallback when there is none.
std::string storedSetting(const std::string& key, const std::string& fallback);
// Stores the value under the key; it is written out before the program ends.
void storeSetting(const std::string& key, const std::string& value);

} // namespace plat
