/*
 * Compares the tail of a path with an extension, ignoring case.
 */
#include "NPath.h"

#include <cctype>
#include <cstring>

bool pathEndsWith(const char* path, const char* extension) {
    const size_t n = std::strlen(extension);
    const size_t len = std::strlen(path);
    if (len < n)
        return false;
    const char* tail = path + (len - n);
    for (size_t i = 0; i < n; ++i) {
        // Without the casts, bytes above 127 could reach tolower as negative values, which is
        // undefined.
        if (std::tolower(static_cast<unsigned char>(tail[i])) !=
            std::tolower(static_cast<unsigned char>(extension[i])))
            return false;
    }
    return true;
}
