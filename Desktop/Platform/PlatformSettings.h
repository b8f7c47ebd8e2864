// Values the application keeps between runs, by key, in the user's
// configuration folder ($XDG_CONFIG_HOME/Nemra, else ~/.config/Nemra).
#pragma once

#include <functional>
#include <string>

namespace plat {

// The value stored under the key, or fallback when there is none.
std::string storedSetting(const std::string& key, const std::string& fallback);
// Stores the value under the key; it is written out before the program ends.
void storeSetting(const std::string& key, const std::string& value);
// Changes the value under the key in one step that no other process's
// update of it comes between (several viewers share the settings): change is
// given the value stored now, or fallback, and returns the value to store.
void updateSetting(const std::string& key, const std::string& fallback,
                   const std::function<std::string(const std::string& stored)>& change);

} // namespace plat
