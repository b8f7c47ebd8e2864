/*
 * Reads a mesh file's type from its name, checks it before it goes into a path, and picks the name
 * and format that Save As starts with.
 */
#include "open/NemraMeshType.h"

#include "base/NPath.h"
#include "formats/NFileTypes.h"

std::string meshTypeOfPath(const std::string& path) {
    return extensionOfPath(path);
}

bool isPlainMeshType(const std::string& type) {
    if (type.empty())
        return false;
    // The ranges are spelled out, so the locale has no say: a slash, a dot or a byte beyond ASCII
    // fails.
    for (const char c : type) {
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        const bool digit = c >= '0' && c <= '9';
        if (!letter && !digit)
            return false;
    }
    return true;
}

std::string proposedSaveName(const std::string& shownPath) {
    if (shownPath.empty())
        return "cube.stl";
    std::string name = fileNameOfPath(shownPath);
    const NFileType* type = fileTypeOfEnding(meshTypeOfPath(name));
    if (type && type->write)
        return name;
    // Only the last ending is replaced: "a.b.xyz" gives "a.b.stl" where stl is offered first, and
    // "part" gives "part.stl".
    const size_t dot = name.find_last_of('.');
    const std::string written = saveOptions().front().type->endings.front();
    return (dot == std::string::npos ? name : name.substr(0, dot)) + "." + written;
}

size_t proposedSaveChoice(const std::string& name) {
    const NFileType* type = fileTypeOfEnding(meshTypeOfPath(name));
    const std::vector<NSaveOption> options = saveOptions();
    for (size_t i = 0; i < options.size(); ++i) {
        if (type && options[i].type == type)
            return i;
    }
    return 0;
}
