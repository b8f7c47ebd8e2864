#include "NemraStatusLine.h"

#include "NPath.h"

#include <cstdio>

namespace {

std::string number(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    return text;
}

std::string counted(int n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

} // namespace

std::string meshSummary(const Nemra& mesh) {
    if (mesh.fn == 0 && mesh.vn == 0)
        return "No mesh";
    std::string text =
        counted(mesh.fn, "face", "faces") + ", " + counted(mesh.vn, "vertex", "vertices");
    if (!mesh.bbox.IsNull()) {
        text += ", " + number(mesh.bbox.DimX()) + " \u00d7 " + number(mesh.bbox.DimY()) +
                " \u00d7 " + number(mesh.bbox.DimZ());
    }
    return text;
}

std::string displayName(const std::string& path) {
    return fileNameOfPath(path);
}

std::string windowTitleFor(const std::string& path) {
    return path.empty() ? "Nemra" : "Nemra \u2014 " + displayName(path);
}
