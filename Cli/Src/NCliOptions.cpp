/*
 * Describes the command line to CLI11 and turns the arguments into an NCliOptions, or into the
 * text and exit status to end with. describeCli binds each option to a field, with validators that
 * refuse a bad value before it is stored. parseCliOptions runs the parse, notes which command was
 * used and then calls crossCheck for rules that span several options. The options object must
 * outlive the CLI::App, which keeps references to its fields. Nothing is printed here: help and
 * version go into the result's out, errors into its err.
 */
#include "NCliOptions.h"

#include <CLI/CLI.hpp>

#include <sys/stat.h>

#include <cctype>
#include <cstdlib>

#include "base/NPath.h"
#include "base/NVersion.h"
#include "facts/NUnits.h"
#include "formats/NCadDetail.h"
#include "formats/NFileTypes.h"
#include "scene/NBackground.h"
#include "scene/NRenderMode.h"
#include "scene/NViewPreset.h"

namespace {

// Reads "800x600" in two steps: the first strtol must stop at the x, the second at the end of the
// text. So "800x" fails for want of a second number and "800x600px" for what follows it. width and
// height are written only on success.
bool parseSize(const std::string& text, int& width, int& height) {
    char* end = nullptr;
    const long w = std::strtol(text.c_str(), &end, 10);
    if (end == text.c_str() || (*end != 'x' && *end != 'X'))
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
std::string renderModeNamed(const std::string& value) {
    // Relies on the mode codes from Box to Smooth following each other without gaps.
    for (int code = Box; code <= Smooth; ++code) {
        std::string name = renderModeName(code);
        std::string lower = name;
        // tolower is defined only for unsigned char values and EOF, hence the cast for bytes above
        // 0x7f.
        for (char& c : lower)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (name == value || lower == value)
            return name;
    }
    return "";
}

// "stl|obj|ply|off|3mf": the first ending of each type read (or written).
std::string typeChoices(bool written) {
    std::string text;
    for (const NFileType& type : fileTypes()) {
        if (written && !type.write)
            continue;
        text += (text.empty() ? "" : "|") + std::string(type.endings.front());
    }
    return text;
}

// A type named by an ending of the table ("stl", "STL").
CLI::Validator typeValidator(bool written) {
    // A CLI11 validator returns an empty string to accept and a message to refuse. written is
    // captured by value because the validator runs long after this function has returned.
    return CLI::Validator(
        [written](std::string& value) -> std::string {
            const NFileType* type = fileTypeOfEnding(value);
            if (!type || (written && !type->write))
                return "unknown type '" + value + "' (" + typeChoices(written) + ")";
            return "";
        },
        "");
}

// The lists of types are asked for at run time, so this help follows the table of file types
// without being edited.
std::string commandsText() {
    return "Commands:\n"
           "  render IN OUT.png|OUT.jpg   draw the mesh as the viewer frames it\n"
           "  convert IN OUT              write the mesh as " +
           writtenTypesText("or") +
           "\n"
           "  info IN                     the mesh's facts\n"
           "  COMMAND --help              the command's options\n"
           "\n"
           "IN is an " +
           readTypesText("or") +
           " file; - reads standard input (with --from TYPE).\n"
           "OUT - writes standard output (a PNG for render; --to TYPE for convert).\n"
           "-- ends the options: the arguments after it are files.\n"
           "\n"
           "Exit status: 0 success, 1 the mesh could not be read or the output not\n"
           "written, 2 a wrong command line (nothing is written), 3 nothing to save\n"
           "(convert of a mesh without faces to " +
           typesNeedingFacesText("or") +
           ", or of one without vertices to\n"
           "another type; OUT is left as it was).\n";
}

// All three commands bind the same fields. That works because only one command can be given, so no
// two of them write to a field in one run.
void addInput(CLI::App& command, NCliOptions& options) {
    command.add_option("IN", options.input, "the mesh file (- : standard input)")->required();
    command.add_option("--from", options.from, "the type of the mesh on standard input (IN is -)")
        ->type_name(typeChoices(false))
        ->check(typeValidator(false));
    std::string details;
    for (const NCadDetailRow& row : cadDetails())
        details += std::string(details.empty() ? "" : "|") + row.name;
    command
        .add_option("--cad-detail", options.cadDetail,
                    "how finely STEP and IGES shapes are cut into triangles (normal unless given)")
        ->type_name(details)
        ->check(CLI::Validator(
            [](std::string& v) -> std::string {
                // Only tells whether the name is known; the option itself stores the text as
                // given.
                return cadDetailNamed(v)
                           ? ""
                           : "unknown detail '" + v + "' (" + cadDetailNamesText() + ")";
            },
            ""));
}

} // namespace

void describeCli(CLI::App& app, NCliOptions& options) {
    app.name("nemra-cli");
    app.description("Renders, converts and describes triangle meshes without a display.");
    app.set_version_flag("--version", std::string("nemra-cli ") + nemraVersion(),
                         "print the version and exit");
    app.set_help_flag("-h,--help", "print this help and exit");
    // Exactly one command is required. parseCliOptions relies on this when it takes the front of
    // the parsed subcommands without testing for an empty list.
    app.require_subcommand(1, 1);
    app.footer(commandsText());

    CLI::App* render = app.add_subcommand(
        "render", "Draws the mesh as the viewer frames it and saves the picture, as PNG or "
                  "JPEG by OUT's ending (.png, .jpg, .jpeg; - writes a PNG to standard "
                  "output).");
    addInput(*render, options);
    render->add_option("OUT", options.output, "the picture (- : standard output)")->required();
    // The check below runs before this function, so renderModeNamed cannot return its empty string
    // for an unknown mode here. What is stored is the mode's own name, whichever spelling was
    // typed.
    render
        ->add_option_function<std::string>(
            "--mode", [&options](const std::string& v) { options.mode = renderModeNamed(v); },
            "how the mesh is drawn (unless given flat, points for a point cloud)")
        ->type_name("box|points|wire|flat|smooth")
        ->check(CLI::Validator(
            [](std::string& v) -> std::string {
                return renderModeNamed(v).empty()
                           ? "unknown mode '" + v + "' (box, points, wire, flat or smooth)"
                           : "";
            },
            ""));
    render->add_flag("--edges", options.edges, "draw the edges over flat and smooth");
    render
        ->add_option_function<std::string>(
            "--view",
            [&options](const std::string& v) { options.view = viewPresetFromName(v.c_str()); },
            "the preset view (top unless given)")
        ->type_name("iso|top|bottom|front|back|left|right")
        ->check(CLI::Validator(
            [](std::string& v) -> std::string {
                // Negative stands for an unknown name, so a negative view never reaches the
                // options from here.
                return viewPresetFromName(v.c_str()) < 0
                           ? "unknown view '" + v +
                                 "' (iso, top, bottom, front, back, left or right)"
                           : "";
            },
            ""));
    render->add_flag("--ortho", options.orthographic,
                     "orthographic projection instead of perspective");
    // The text is parsed twice, first by the check into two throwaway numbers and then into the
    // options. The second result can be ignored, as the same text has already passed.
    render
        ->add_option_function<std::string>(
            "--size",
            [&options](const std::string& v) { parseSize(v, options.width, options.height); },
            "the picture's size in pixels, each 1 to 8192 (800x600 unless given)")
        ->type_name("WxH")
        ->check(CLI::Validator(
            [](std::string& v) -> std::string {
                int w = 0;
                int h = 0;
                return parseSize(v, w, h) ? "" : "bad size '" + v + "' (WxH, each 1 to 8192)";
            },
            ""));
    render
        ->add_option_function<std::string>(
            "--background",
            [&options](const std::string& v) {
                // The starting value only gives the variable something to hold: the check has
                // already refused keys that backgroundFromKey does not know.
                NBackground background = NBackgroundBlack;
                backgroundFromKey(v, background);
                options.background = background;
            },
            "the picture's background (black unless given; transparent: none, in a PNG)")
        ->type_name("black|grey|white|transparent")
        ->check(CLI::Validator(
            [](std::string& v) -> std::string {
                NBackground background = NBackgroundBlack;
                return backgroundFromKey(v, background)
                           ? ""
                           : "unknown background '" + v + "' (black, grey, white or transparent)";
            },
            ""));
    render
        ->add_option_function<std::string>(
            "--up", [&options](const std::string& v) { options.up = upAxisFromName(v.c_str()); },
            "the model's up axis, for the views (z unless given)")
        ->type_name("z|y")
        ->check(CLI::Validator(
            [](std::string& v) -> std::string {
                // As with the view, a negative result means an unknown name and stops the parse.
                return upAxisFromName(v.c_str()) < 0 ? "unknown up axis '" + v + "' (z or y)" : "";
            },
            ""));
    render->add_flag("--axes", options.axes,
                     "draw the viewer's axes indicator in the lower left corner");

    CLI::App* convert = app.add_subcommand(
        "convert", "Writes the mesh as " + writtenTypesText("or") +
                       ", by OUT's ending (- writes standard output, in the type --to "
                       "names). STL is written binary unless --ascii is given.");
    addInput(*convert, options);
    convert->add_option("OUT", options.output, "the mesh file written (- : standard output)")
        ->required();
    convert->add_option("--to", options.to, "the type written to standard output (OUT is -)")
        ->type_name(typeChoices(true))
        ->check(typeValidator(true));
    CLI::Option* ascii = convert->add_flag("--ascii", options.ascii, "write STL as ASCII");
    // Giving both flags is an error. This one changes nothing in the file written, since
    // runConvert looks at ascii alone; it is kept so that crossCheck can refuse it for types other
    // than STL.
    convert->add_flag("--binary", options.binary, "write STL as binary (the default)")
        ->excludes(ascii);

    CLI::App* info = app.add_subcommand(
        "info", "Whether the load succeeded, vertex and face counts, degenerate faces "
                "dropped, bounding box, size, area, volume, components, boundary and "
                "non-manifold edges and vertices, orientation; lengths in the file's unit as "
                "given and in the other system.");
    addInput(*info, options);
    info->add_option("--unit", options.unit,
                     "the file's unit where it names none (mm unless given)")
        ->type_name("mm|cm|m|in")
        ->check(CLI::Validator(
            [](std::string& v) -> std::string {
                // A throwaway: the key is stored as text, and runInfo turns it into a unit again.
                NUnit unit = kDefaultUnit;
                return unitFromKey(v, unit) ? "" : "unknown unit '" + v + "' (mm, cm, m or in)";
            },
            ""));
    info->add_flag("--json", options.json,
                   "one JSON object instead, numbers in the file's unit (fields in README.md)");
}

std::string cliUsage() {
    // Declared before the app, so that it is destroyed after the app that refers to it.
    NCliOptions options;
    CLI::App app;
    describeCli(app, options);
    return app.help();
}

namespace {

// Device and inode together identify a file, so two spellings of a path, or a link and its target,
// count as the same. A path that cannot be examined, such as an output not yet made, matches
// nothing.
bool isSameFile(const std::string& a, const std::string& b) {
    struct stat one {};
    struct stat two {};
    return stat(a.c_str(), &one) == 0 && stat(b.c_str(), &two) == 0 && one.st_dev == two.st_dev &&
           one.st_ino == two.st_ino;
}

// True only for something that exists and is neither a regular file nor a directory. A new file
// gives false, so its name must carry an ending that tells the picture's type.
bool isWrittenInto(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode);
}

// What is wrong beyond what CLI11 checks: the two streams' types.
std::string crossCheck(const NCliOptions& options) {
    // The checks run in order and the first one that fails gives the message, so a missing --from
    // is reported before anything about the output.
    if (options.input == "-" && options.from.empty())
        return "reading standard input needs --from TYPE (" + typeChoices(false) + ")";
    if (options.input != "-" && !options.from.empty())
        return "--from is for standard input (IN is -) only";
    if (options.command == "convert") {
        if (options.output == "-" && options.to.empty())
            return "writing standard output needs --to TYPE (" + typeChoices(true) + ")";
        if (options.output != "-" && !options.to.empty())
            return "--to is for standard output (OUT is -) only";
        // Standard output has no ending to go by, so --to decides; "a.stl" is only there to look
        // up the STL entry to compare with. With a file the ending decides: convert in.obj out.ply
        // --ascii is refused just below.
        const bool stl = options.output == "-"
                             ? fileTypeOfEnding(options.to) == fileTypeOfPath("a.stl")
                             : pathEndsWith(options.output.c_str(), "stl");
        // At most one of the two flags is set by now, as they exclude each other, so the one that
        // is not --ascii must be --binary.
        if ((options.ascii || options.binary) && !stl)
            return std::string(options.ascii ? "--ascii" : "--binary") + " is for STL output only";
    }
    // A pipe or a device has no type to tell: it is written into, as PNG.
    // (The picture over its own input is refused by the command itself.)
    if (options.command == "render" && options.output != "-" && !isWrittenInto(options.output) &&
        !isSameFile(options.input, options.output) &&
        !pathEndsWith(options.output.c_str(), "png") &&
        !pathEndsWith(options.output.c_str(), "jpg") &&
        !pathEndsWith(options.output.c_str(), "jpeg"))
        return "the picture's type comes from OUT's ending: .png, .jpg or .jpeg";
    return "";
}

} // namespace

NCliParse parseCliOptions(int argc, const char* const* argv, NCliOptions& options) {
    CLI::App app;
    describeCli(app, options);
    NCliParse result;
    // The app whose help follows an error message: the whole program's until a command is known,
    // then that command's.
    const CLI::App* failing = &app;
    try {
        // CLI11 reports help and version by throwing as well. Both types derive from ParseError,
        // so their handlers must stand before that one, or --help would end with status 2.
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        // With a command given, as in render --help, that command's help is shown instead of the
        // general one.
        const std::vector<CLI::App*> used = app.get_subcommands();
        result.out = used.empty() ? app.help() : used.front()->help();
        result.exitStatus = 0;
        return result;
    } catch (const CLI::CallForVersion& version) {
        result.out = std::string(version.what()) + "\n";
        result.exitStatus = 0;
        return result;
    } catch (const CLI::ParseError& error) {
        // The list can be empty here, for example when no command was given at all; the general
        // help is then kept.
        const std::vector<CLI::App*> used = app.get_subcommands();
        if (!used.empty())
            failing = used.front();
        result.err = std::string("nemra-cli: ") + error.what() + "\n\n" + failing->help();
        result.exitStatus = 2;
        return result;
    }
    // Must be set before crossCheck, which chooses its rules by this name.
    options.command = app.get_subcommands().front()->get_name();
    failing = app.get_subcommands().front();
    const std::string wrong = crossCheck(options);
    // A wrong combination ends like a parse error, with status 2 and the command's help; otherwise
    // the result is returned as it was made.
    if (!wrong.empty()) {
        result.err = "nemra-cli: " + options.command + ": " + wrong + "\n\n" + failing->help();
        result.exitStatus = 2;
    }
    return result;
}
