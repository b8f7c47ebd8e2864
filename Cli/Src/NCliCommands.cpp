#include "NCliCommands.h"

#include <sys/stat.h>

#include <cstdio>
#include <vector>

#include "base/NReplaceFile.h"
#include "base/NStatus.h"
#include "facts/NMeshFacts.h"
#include "formats/NMeshLoad.h"
#include "formats/NStatusText.h"
#include "NCliInfo.h"
#include "NCliPng.h"
#include "NOffscreenContext.h"
#include "scene/NObject.h"
#include "scene/NRenderMode.h"
#include "scene/NWindow.h"

namespace {

int fail(const std::string& file, int status) {
    std::fprintf(stderr, "nemra-cli: %s: %s\n", file.c_str(), describeStatus(status));
    return 1;
}

// Whether the output names the input file itself (the same path, a link to
// it, or another name of it): the picture would take the mesh's place.
bool isSameFile(const std::string& input, const std::string& output) {
    struct stat in;
    struct stat out;
    return stat(input.c_str(), &in) == 0 && stat(output.c_str(), &out) == 0 &&
           in.st_dev == out.st_dev && in.st_ino == out.st_ino;
}

} // namespace

int runRender(const NCliOptions& options) {
    if (isSameFile(options.input, options.output)) {
        std::fprintf(stderr, "nemra-cli: %s: the picture would replace the mesh it is drawn from\n",
                     options.output.c_str());
        return 1;
    }
    NOffscreenContext context(options.width, options.height);
    if (!context.ok()) {
        std::fprintf(stderr, "nemra-cli: no OpenGL context: %s\n", context.error().c_str());
        return 1;
    }
    NWindow scene;
    scene.reshape(vcg::Point2i(options.width, options.height));
    const int loaded = scene.openMesh(options.input.c_str());
    if (loaded != NStatusOk)
        return fail(options.input, loaded);
    scene.setOrthographic(options.orthographic);
    scene.showPresetView(options.view);
    int built = scene.renderMeshMode(renderModeFromName(options.mode.c_str()));
    if (built == NStatusOk && options.edges)
        built = scene.setShowEdges(true);
    if (built != NStatusOk)
        return fail(options.input, built);
    scene.drawFrame();

    const std::vector<unsigned char> pixels = context.readPixels();
    std::vector<unsigned char> png;
    if (!encodePng(options.width, options.height, pixels, png)) {
        std::fprintf(stderr, "nemra-cli: the picture could not be encoded\n");
        return 1;
    }
    // Not flushed to the disk first: a picture can be drawn again.
    const int written =
        replaceFileWithBytes(options.output.c_str(), png.data(), png.size(), NDurability::Atomic);
    return written == NStatusOk ? 0 : fail(options.output, written);
}

int runConvert(const NCliOptions& options) {
    NObject object;
    const int loaded = object.load(options.input.c_str());
    if (loaded != NStatusOk)
        return fail(options.input, loaded);
    const NStlForm form = options.stlForm == "binary" ? NStlForm::Binary : NStlForm::Ascii;
    const int saved = object.save(options.output.c_str(), form);
    if (saved == NStatusEmptyMesh) {
        // Not a failure of the disk or the file: an exit status of its own.
        fail(options.output, saved);
        return 3;
    }
    return saved == NStatusOk ? 0 : fail(options.output, saved);
}

int runInfo(const NCliOptions& options) {
    Nemra mesh;
    const int loaded = loadMesh(mesh, options.input.c_str());
    const std::string error = loaded == NStatusOk ? "" : describeStatus(loaded);
    const NMeshFacts facts = computeMeshFacts(mesh);
    NUnit unit = kDefaultUnit;
    unitFromKey(options.unit, unit);
    const std::string report = options.json ? infoJson(options.input, error, facts, unit)
                                            : infoText(options.input, error, facts, unit);
    std::fputs(report.c_str(), stdout);
    return loaded == NStatusOk ? 0 : fail(options.input, loaded);
}
