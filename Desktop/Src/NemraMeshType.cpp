/*
 * Takes a path's extension as its mesh type and checks that a type is made of ASCII letters and
 * digits alone.
 */
#include "NemraMeshType.h"

#include "NPath.h"

std::string meshTypeOfPath(const std::string& path) {
    return extensionOfPath(path);
}

bool isPlainMeshType(const std::string& type) {
    if (type.empty())
        return false;
    // Plain ranges don't depend on the locale as isalnum() does: "3mf" passes, "st-l" fails at the
    // hyphen.
    for (const char c : type) {
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        const bool digit = c >= '0' && c <= '9';
        if (!letter && !digit)
            return false;
    }
    return true;
}
