// Numbers as the user's locale writes them.
#pragma once

#include <string>

namespace plat {

// A whole number with the locale's digit grouping: "5,000,000" in English,
// "5.000.000" in German, "5000000" in the C locale.
std::string groupedNumber(long long n);

} // namespace plat
