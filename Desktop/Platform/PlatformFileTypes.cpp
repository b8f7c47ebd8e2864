/*
 * Matches a path's extension against a list of types, ignoring letter case, and builds names and
 * filter patterns from such a list. Types are written without their dot, and the first in the list
 * serves as the default for a name that has none of them.
 */
#include "PlatformFileTypes.h"

#include "base/NPath.h"

#include <cctype>

namespace plat {

namespace {

// The casts to unsigned char matter: std::tolower is undefined for negative char values, which
// bytes beyond ASCII can have.
bool equalIgnoringCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

} // namespace

bool hasAllowedType(const std::string& path, const std::vector<std::string>& types) {
    const std::string type = extensionOfPath(path);
    if (type.empty())
        return false;
    for (const std::string& allowed : types)
        if (equalIgnoringCase(type, allowed))
            return true;
    return false;
}

std::string withAllowedType(const std::string& path, const std::vector<std::string>& types) {
    // The type is added, not swapped: with types {"stl", "obj"}, "part.txt" becomes
    // "part.txt.stl".
    if (types.empty() || hasAllowedType(path, types))
        return path;
    // "model." becomes "model.stl", not "model..stl".
    return path + (!path.empty() && path.back() == '.' ? "" : ".") + types.front();
}

std::string caseInsensitivePatterns(const std::vector<std::string>& types) {
    std::string patterns;
    for (const std::string& type : types) {
        if (!patterns.empty())
            patterns += ' ';
        patterns += "*.";
        for (const char c : type) {
            const unsigned char u = static_cast<unsigned char>(c);
            // Only letters need a bracket pair; other characters stand as they are, so "3mf" gives
            // "*.3[mM][fF]".
            if (std::isalpha(u)) {
                patterns += '[';
                patterns += static_cast<char>(std::tolower(u));
                patterns += static_cast<char>(std::toupper(u));
                patterns += ']';
            } else {
                patterns += c;
            }
        }
    }
    return patterns;
}

} // namespace plat
