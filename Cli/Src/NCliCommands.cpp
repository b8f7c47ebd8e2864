#include "NCliCommands.h"

#include <sys/stat.h>

#include <cstdio>
#include <vector>

#include "base/NPath.h"
#include "base/NPrintable.h"
#include "base/NReplaceFile.h"
#include "base/NStatus.h"
#include "facts/NMeshFacts.h"
#include "formats/NFileTypes.h"
#include "formats/NMeshLoad.h"
#include "formats/NStatusText.h"
#include "NCliInfo.h"
#include "NCliJpeg.h"
#include "NCliStreams.h"
#include "NOffscreenContext.h"
#include "formats/NMeshSave.h"
#include "NPng.h"
#include "NScenePicture.h"
#include "scene/NObject.h"
#include "scene/NRenderMode.h"
#include "scene/NWindow.h"

namespace {

// A file as messages name it: standard input and output by those words,
// any other with its control bytes escaped.
std::string shown(const std::string& file) {
    return file == "-" ? "standard input" : printableName(file);
}

// detail: what the reader found wrong beyond the status, if anything.
int fail(const std::string& file, int status, const std::string& detail = "") {
    std::fprintf(stderr, "nemra-cli: %s: %s\n", shown(file).c_str(),
                 describeLoad(status, printableName(detail)).c_str());
    return 1;
}

// A load that succeeded with something to say (a file read as another type
// than its name says): a note on standard error, the command goes on.
void note(const std::string& file, const std::string& detail) {
    if (!detail.empty())
        std::fprintf(stderr, "nemra-cli: %s: %s\n", shown(file).c_str(),
                     printableName(detail).c_str());
}

int failWith(const std::string& file, const std::string& why, int exitStatus = 1) {
    std::fprintf(stderr, "nemra-cli: %s: %s\n", shown(file).c_str(), why.c_str());
    return exitStatus;
}

// Where the core reads the input from: the file given, or a copy of
// standard input in the scratch folder, named by the type --from gives.
// Empty when standard input could not be copied (the message is printed).
std::string readablePath(const NCliOptions& options, NCliScratch& scratch) {
    if (options.input != "-")
        return options.input;
    std::string error;
    const NFileType* type = fileTypeOfEnding(options.from);
    std::string path =
        scratch.path(std::string("input.") + (type ? type->endings.front() : "stl"), error);
    if (!path.empty())
        error = copyStandardInput(path);
    if (!error.empty()) {
        failWith("-", error);
        return "";
    }
    return path;
}

// The output names the input itself: writing it would lose the mesh
// before it is read (and convert's form of it would take its place).
bool refusesOwnInput(const NCliOptions& options, const char* what) {
    if (options.input == "-" || options.output == "-" || !isSameFile(options.input, options.output))
        return false;
    std::fprintf(stderr, "nemra-cli: %s: %s\n", printableName(options.output).c_str(), what);
    return true;
}

bool isJpegPath(const std::string& path) {
    return pathEndsWith(path.c_str(), "jpg") || pathEndsWith(path.c_str(), "jpeg");
}

} // namespace

int runRender(const NCliOptions& options) {
    if (refusesOwnInput(options, "the picture would replace the mesh it is drawn from"))
        return 2;
    NCliScratch scratch;
    const std::string input = readablePath(options, scratch);
    if (input.empty())
        return 1;
    // The picture is drawn into a framebuffer of its own size: the
    // context's surface is never drawn into, and holds no pixels of it.
    NOffscreenContext context(1, 1);
    if (!context.ok()) {
        std::fprintf(stderr, "nemra-cli: no OpenGL context: %s\n", context.error().c_str());
        return 1;
    }
    NWindow scene;
    scene.reshape(vcg::Point2i(options.width, options.height));
    const int loaded = scene.openMesh(input.c_str());
    if (loaded != NStatusOk)
        return fail(options.input, loaded, scene.m_oObject.m_sLoadDetail);
    note(options.input, scene.m_oObject.m_sLoadDetail);
    scene.setOrthographic(options.orthographic);
    scene.showPresetView(options.view);
    int built = scene.renderMeshMode(renderModeFromName(options.mode.c_str()));
    if (built == NStatusOk && options.edges)
        built = scene.setShowEdges(true);
    if (built != NStatusOk)
        return fail(options.input, built);
    // Drawn as the viewer's Save Picture draws it.
    NScenePicture drawn;
    std::string why;
    if (!drawScenePicture(scene, options.width, options.height, false, drawn, why)) {
        std::fprintf(stderr, "nemra-cli: the picture could not be drawn: %s\n", why.c_str());
        return 1;
    }
    const std::vector<unsigned char>& pixels = drawn.rgba;
    std::vector<unsigned char> picture;
    if (options.output != "-" && isJpegPath(options.output)) {
        const std::string error = encodeJpeg(options.width, options.height, pixels.data(), picture);
        if (!error.empty()) {
            std::fprintf(stderr, "nemra-cli: the picture could not be encoded: %s\n",
                         error.c_str());
            return 1;
        }
    } else if (!encodePng(options.width, options.height, pixels, picture)) {
        std::fprintf(stderr, "nemra-cli: the picture could not be encoded\n");
        return 1;
    }
    if (options.output == "-") {
        const std::string error = writeStandardOutput(picture.data(), picture.size());
        return error.empty() ? 0 : failWith("standard output", error);
    }
    // Not flushed to the disk first: a picture can be drawn again.
    const int written = replaceFileWithBytes(options.output.c_str(), picture.data(), picture.size(),
                                             NDurability::Atomic);
    return written == NStatusOk ? 0 : fail(options.output, written);
}

int runConvert(const NCliOptions& options) {
    if (refusesOwnInput(options, "the converted mesh would replace the file it is read from"))
        return 2;
    NCliScratch scratch;
    const std::string input = readablePath(options, scratch);
    if (input.empty())
        return 1;
    NObject object;
    const int loaded = object.load(input.c_str());
    if (loaded != NStatusOk)
        return fail(options.input, loaded, object.m_sLoadDetail);
    note(options.input, object.m_sLoadDetail);
    std::string target = options.output;
    if (options.output == "-") {
        std::string error;
        const NFileType* type = fileTypeOfEnding(options.to);
        target =
            scratch.path(std::string("output.") + (type ? type->endings.front() : "stl"), error);
        if (target.empty())
            return failWith("standard output", error);
    }
    const NStlForm form = options.ascii ? NStlForm::Ascii : NStlForm::Binary;
    const int saved = object.save(target.c_str(), form);
    const std::string named =
        options.output == "-" ? std::string("standard output") : options.output;
    if (saved == NStatusEmptyMesh) {
        // Not a failure of the disk or the file: an exit status of its own.
        fail(named, saved);
        return 3;
    }
    if (saved != NStatusOk)
        return fail(named, saved);
    // Written all the same: what the type could not keep is said.
    note(named, unkeptBySave(object.m_oMesh, target.c_str()));
    if (options.output == "-") {
        const std::string error = copyToStandardOutput(target);
        return error.empty() ? 0 : failWith("standard output", error);
    }
    return 0;
}

int runInfo(const NCliOptions& options) {
    NCliScratch scratch;
    const std::string input = readablePath(options, scratch);
    if (input.empty())
        return 1;
    Nemra mesh;
    std::string detail;
    const int loaded = loadMesh(mesh, input.c_str(), &detail);
    const std::string error = loaded == NStatusOk ? "" : describeLoad(loaded, detail);
    const NMeshFacts facts = computeMeshFacts(mesh);
    NUnit unit = kDefaultUnit;
    unitFromKey(options.unit, unit);
    // JSON escapes what it must itself; the text shows the name as messages do.
    const std::string report = options.json ? infoJson(options.input, error, facts, unit)
                                            : infoText(shown(options.input), error, facts, unit);
    std::fputs(report.c_str(), stdout);
    if (loaded == NStatusOk)
        note(options.input, detail);
    return loaded == NStatusOk ? 0 : fail(options.input, loaded, detail);
}
