// The file-type rules of the open and save panels. A file's type is the text
// after the last "." of its name; types are compared without regard to the
// case of letters.
#pragma once

#include <string>
#include <vector>

namespace plat {

// Whether the last component of the path has one of the types.
bool hasAllowedType(const std::string& path, const std::vector<std::string>& types);

// The path unchanged when it has one of the types (or no types are given);
// otherwise the path with the first type appended after a ".".
std::string withAllowedType(const std::string& path, const std::vector<std::string>& types);

// A file-name pattern that matches the types in any letter case, for a
// file dialog's filter: "*.[sS][tT][lL] *.[oO][bB][jJ]".
std::string caseInsensitivePatterns(const std::vector<std::string>& types);

} // namespace plat
