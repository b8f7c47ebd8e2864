/*
 * Builds the text that names the writer and the mesh.
 */
#include "NFileSignature.h"

#include "base/NPath.h"
#include "base/NVersion.h"

std::string writerSignature() {
    return std::string("Nemra ") + nemraVersion();
}

std::string meshNameOfPath(const std::string& path, bool dropEnding) {
    std::string name = fileNameOfPath(path);
    if (dropEnding) {
        const std::string ending = extensionOfPath(name);
        // The further 1 taken off is the dot; requiring the ending to be shorter than the name
        // keeps the subtraction from wrapping.
        if (!ending.empty() && ending.size() < name.size())
            name.resize(name.size() - ending.size() - 1);
    }
    for (char& c : name)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            c = '_';
    return name.empty() ? std::string("mesh") : name;
}
