// Numbers as the user's locale writes them, and text folded for comparing.
#pragma once

#include <string>

namespace plat {

// A whole number with the locale's digit grouping: "5,000,000" in English,
// "5.000.000" in German, "5000000" in the C locale.
std::string groupedNumber(long long n);

// The text with its letters' case folded as Unicode folds it, the same in
// every locale ("Straße" and "STRASSE" fold alike); bytes that are not UTF-8
// stay as they are.
std::string caseFolded(const std::string& text);

} // namespace plat
