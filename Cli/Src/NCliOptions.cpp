#include "NCliOptions.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/NPath.h"
#include "facts/NUnits.h"
#include "formats/NFileTypes.h"
#include "scene/NRenderMode.h"
#include "scene/NViewPreset.h"

std::string cliUsage() {
    return "Usage: nemra-cli COMMAND ...\n"
           "\n"
           "  render IN OUT.png [--mode box|points|wire|flat|smooth] [--edges]\n"
           "         [--view iso|top|bottom|front|back|left|right] [--ortho] [--size WxH]\n"
           "        draw the mesh as the viewer frames it and save the picture as PNG\n"
           "        (mode flat, view top, perspective and size 800x600 unless given;\n"
           "        --edges draws the edges over flat and smooth)\n"
           "  convert IN OUT [--binary|--ascii]\n"
           "        write the mesh as " +
           writtenTypesText("or") +
           ",\n"
           "        chosen by OUT's ending; STL is ASCII unless --binary is given\n"
           "  info IN [--unit mm|cm|m|in] [--json]\n"
           "        whether the load succeeded, vertex and face counts, degenerate faces\n"
           "        dropped, bounding box, size, area, volume, components, boundary and\n"
           "        non-manifold edges and vertices, orientation; lengths in the file's\n"
           "        unit as given (mm unless given) and in the other system; --json gives\n"
           "        one JSON object in the file's unit (its fields are in README.md)\n"
           "  --help\n"
           "        this text\n"
           "\n"
           "IN is an " +
           readTypesText("or") +
           " file.\n"
           "Exit status: 0 success, 1 the mesh could not be read or the output not\n"
           "written, 2 a wrong command line, 3 nothing to save (convert of a mesh without\n"
           "faces to " +
           typesNeedingFacesText("or") +
           ", or of one without vertices to another type; OUT is left\n"
           "as it was).\n";
}

namespace {

bool parseSize(const char* text, int& width, int& height) {
    char* end = nullptr;
    const long w = std::strtol(text, &end, 10);
    if (end == text || (*end != 'x' && *end != 'X'))
        return false;
    const char* rest = end + 1;
    const long h = std::strtol(rest, &end, 10);
    if (end == rest || *end != '\0')
        return false;
    // Larger pictures than this are of no use and would only exhaust memory.
    if (w < 1 || h < 1 || w > 8192 || h > 8192)
        return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

// The mode's name as NRenderMode has it, from the name in lower case or
// as the menu writes it; empty for None and unknown names.
std::string renderModeNamed(const char* value) {
    for (int code = Box; code <= Smooth; ++code) {
        std::string name = renderModeName(code);
        std::string lower = name;
        for (char& c : lower)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (name == value || lower == value)
            return name;
    }
    return "";
}

} // namespace

std::string parseCliOptions(int argc, const char* const* argv, NCliOptions& options) {
    std::vector<std::string> positional;
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0) {
            options.command = "help";
            return "";
        }
        if (std::strcmp(arg, "--ortho") == 0 || std::strcmp(arg, "--edges") == 0) {
            (arg[2] == 'o' ? options.orthographic : options.edges) = true;
            options.renderOptionGiven = true;
            continue;
        }
        if (std::strcmp(arg, "--mode") == 0 || std::strcmp(arg, "--size") == 0 ||
            std::strcmp(arg, "--view") == 0) {
            if (i + 1 >= argc)
                return std::string(arg) + " needs a value";
            const char* value = argv[++i];
            options.renderOptionGiven = true;
            if (arg[2] == 'm') {
                options.mode = renderModeNamed(value);
                if (options.mode.empty())
                    return std::string("unknown mode '") + value +
                           "' (box, points, wire, flat or smooth)";
            } else if (arg[2] == 'v') {
                options.view = viewPresetFromName(value);
                if (options.view < 0)
                    return std::string("unknown view '") + value +
                           "' (iso, top, bottom, front, back, left or right)";
            } else if (!parseSize(value, options.width, options.height)) {
                return std::string("bad size '") + value + "' (WxH, each 1 to 8192)";
            }
            continue;
        }
        if (std::strcmp(arg, "--json") == 0) {
            options.json = true;
            continue;
        }
        if (std::strcmp(arg, "--unit") == 0) {
            if (i + 1 >= argc)
                return "--unit needs a value";
            NUnit unit = kDefaultUnit;
            if (!unitFromKey(argv[++i], unit))
                return std::string("unknown unit '") + argv[i] + "' (mm, cm, m or in)";
            options.unit = argv[i];
            continue;
        }
        if (std::strcmp(arg, "--binary") == 0 || std::strcmp(arg, "--ascii") == 0) {
            const std::string form = arg + 2;
            if (!options.stlForm.empty() && options.stlForm != form)
                return "--binary and --ascii exclude each other";
            options.stlForm = form;
            continue;
        }
        if (arg[0] == '-' && arg[1] != '\0')
            return std::string("unknown option '") + arg + "'";
        positional.push_back(arg);
    }
    if (positional.empty())
        return "no command";
    options.command = positional[0];
    const size_t wanted = options.command == "info" ? 2 : 3;
    if (options.command != "render" && options.command != "convert" && options.command != "info")
        return "unknown command '" + options.command + "'";
    if (positional.size() != wanted)
        return options.command + ": wrong number of arguments";
    if (options.command != "render" && options.renderOptionGiven)
        return options.command + " takes no --mode, --view, --ortho, --edges or --size";
    if (options.command != "info" && (options.json || !options.unit.empty()))
        return options.command + " takes no --json or --unit";
    if (!options.stlForm.empty() && options.command != "convert")
        return options.command + " takes no --" + options.stlForm;
    options.input = positional[1];
    if (wanted == 3)
        options.output = positional[2];
    if (!options.stlForm.empty() && !pathEndsWith(options.output.c_str(), "stl"))
        return "--" + options.stlForm + " is for STL output only";
    return "";
}
