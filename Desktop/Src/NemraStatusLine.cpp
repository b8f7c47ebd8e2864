/*
 * Builds the texts of the status line and the window title from plain values. sceneSummary reads
 * the scene and joins the mesh's summary with the note on what is not drawn; the titles take the
 * file's name through displayName, so it is shown in printable form. Nothing is stored between
 * calls.
 */
#include "NemraStatusLine.h"

#include "base/NPath.h"
#include "base/NPrintable.h"
#include "facts/NUnits.h"
#include "NemraRecentFiles.h"
#include "PlatformLocale.h"

#include <chrono>
#include <cstdio>

namespace {

// 1.51578 gives "1.516" and 2 gives "2"; from five digits before the point the form changes, so
// 12345.6 gives "1.235e+04".
std::string number(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.4g", static_cast<double>(value));
    return text;
}

// The singular is for exactly 1; 0 takes the plural.
std::string counted(int n, const char* one, const char* many) {
    return plat::groupedNumber(n) + " " + (n == 1 ? one : many);
}

} // namespace

std::string meshSummary(int faces, int vertices, const vcg::Box3f& box,
                        double fileUnitMillimetres) {
    if (faces == 0 && vertices == 0)
        return "No mesh";
    std::string text = faces == 0 ? counted(vertices, "point", "points")
                                  : counted(faces, "face", "faces") + ", " +
                                        counted(vertices, "vertex", "vertices");
    // A null box has no extent to print, so the text then ends after the counts.
    if (!box.IsNull()) {
        text += ", " + number(box.DimX()) + " \u00d7 " + number(box.DimY()) + " \u00d7 " +
                number(box.DimZ());
        if (namesUnit(fileUnitMillimetres))
            text +=
                std::string(" ") + unitInfo(shownUnit(fileUnitMillimetres, kDefaultUnit)).symbol;
    }
    return text;
}

// Other bits are ignored: with neither of these two set the note is empty, and sceneSummary adds
// nothing.
std::string undrawnNote(unsigned undrawn) {
    const bool lines = (undrawn & NUndrawnLines) != 0;
    const bool textures = (undrawn & NUndrawnTextures) != 0;
    if (!lines && !textures)
        return "";
    const char* what = lines && textures ? "lines and textures" : lines ? "lines" : "textures";
    return std::string("The file's ") + what + " are not drawn";
}

std::string sceneSummary(const NWindow& scene) {
    const std::string summary = meshSummary(scene.faceCount(), scene.vertexCount(),
                                            scene.boundingBox(), scene.fileUnitMillimetres());
    const std::string note = undrawnNote(scene.undrawnParts());
    return note.empty() ? summary : summary + ". " + note;
}

std::string displayName(const std::string& path) {
    return printableName(fileNameOfPath(path));
}

std::string windowTitleFor(const std::string& path) {
    return path.empty() ? "Nemra" : "Nemra \u2014 " + displayName(path);
}

std::string keptVersionTitle(const std::string& path, long long seenAt) {
    // The present time only decides whether seenTimeText adds the year.
    const long long now = std::chrono::duration_cast<std::chrono::seconds>(
                              std::chrono::system_clock::now().time_since_epoch())
                              .count();
    return windowTitleFor(path) + ", as seen " + seenTimeText(seenAt, now);
}
