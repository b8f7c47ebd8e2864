/*
 * Works on path strings alone, by their slashes and dots; the functions share no state and need no
 * order.
 */
#include "base/NPath.h"

#include <cctype>
#include <cstring>

bool pathEndsWith(const char* path, const char* extension) {
    const size_t n = std::strlen(extension);
    const size_t len = std::strlen(path);
    // Without this, len - n would wrap around for a path shorter than the extension.
    if (len < n)
        return false;
    const char* tail = path + (len - n);
    for (size_t i = 0; i < n; ++i) {
        // tolower is defined only for unsigned char values and EOF, so a negative char is cast
        // first.
        if (std::tolower(static_cast<unsigned char>(tail[i])) !=
            std::tolower(static_cast<unsigned char>(extension[i])))
            return false;
    }
    return true;
}

std::string fileNameOfPath(const std::string& path) {
    std::string trimmed = path;
    while (trimmed.size() > 1 && trimmed.back() == '/')
        trimmed.pop_back();
    const size_t slash = trimmed.find_last_of('/');
    // A lone "/" is given back whole, since substr after its slash would be empty.
    return slash == std::string::npos || trimmed.size() == 1 ? trimmed : trimmed.substr(slash + 1);
}

std::string folderOfPath(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? "" : slash == 0 ? "/" : path.substr(0, slash);
}

std::string extensionOfPath(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = name.find_last_of('.');
    // A leading dot counts: ".stl" gives "stl".
    return dot == std::string::npos ? "" : name.substr(dot + 1);
}
