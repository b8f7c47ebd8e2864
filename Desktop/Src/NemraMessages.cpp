/*
 * Builds the texts for failed commands and the notes for the status line. A message about a file
 * quotes its name in the first line and puts the reason, a blank line and the whole path into the
 * detail. Names and paths go through printableName() first, so a control byte in them can't break
 * that layout. sentence() adds the closing full stop, so what is passed to it comes without one.
 */
#include "NemraMessages.h"

#include "base/NPrintable.h"
#include "base/NStatus.h"
#include "formats/NStatusText.h"
#include "open/NemraMeshType.h"

namespace {

// "the disk is full" as a sentence: "The disk is full."
std::string sentence(std::string text) {
    // Only an ASCII small letter is raised; a digit, a capital or a byte of a UTF-8 character at
    // the start is left alone.
    if (!text.empty() && text[0] >= 'a' && text[0] <= 'z')
        text[0] = static_cast<char>(text[0] - 'a' + 'A');
    return text + ".";
}

// A name with control bytes escaped: a newline in it would split the
// message's lines (and the list of several failures), others are unseen.
std::string quoted(const std::string& path) {
    // The folder is dropped here, which is why callers add the whole path to the detail.
    return "\u201c" + printableName(fileNameOfPath(path)) + "\u201d";
}

} // namespace

NemraMessage openFailureMessage(const std::string& path, int status, const std::string& detail) {
    return {"Nemra could not open " + quoted(path) + ".",
            sentence(describeLoad(status, printableName(detail))) + "\n\n" + printableName(path)};
}

// sentence() is used for its capital and the full stop it adds is cut off again: "its bytes are
// PLY" becomes "Its bytes are PLY".
std::string readAsNote(const std::string& detail) {
    if (detail.empty())
        return "";
    const std::string text = sentence(printableName(detail));
    return text.substr(0, text.size() - 1);
}

// The leading full stop ends the status text this is appended to, so with nothing unkept that text
// stays without one.
std::string savedNote(const std::string& unkept) {
    return unkept.empty() ? "" : ". " + sentence(unkept);
}

// An empty copyPath means there is no cache directory; status is then not looked at.
std::string copiesNotKeptNote(const std::string& copyPath, int status) {
    if (copyPath.empty())
        return "Copies of opened files are not being kept: there is no cache directory.";
    return "Copies of opened files are not being kept: the cache folder " +
           printableName(folderOfPath(copyPath)) + " cannot be written (" + describeStatus(status) +
           ").";
}

NemraMessage typeRefusedMessage(const std::string& path) {
    return {"Nemra cannot open " + quoted(path) + ".",
            "Its name does not end in a file type of letters and digits, such as .stl or "
            ".obj.\n\n" +
                printableName(path)};
}

NemraMessage saveFailureMessage(const std::string& path, int status) {
    return {"Nemra could not save " + quoted(path) + ".",
            sentence(describeStatus(status)) + "\n\n" + printableName(path)};
}

NemraMessage builtInModelMessage(int status) {
    return {"Nemra could not show its built-in cube.", sentence(describeStatus(status))};
}

// Relies on the other messages keeping their reason on the first line of the detail, ahead of the
// blank line and the path.
NemraMessage launchFailuresMessage(const std::vector<NemraMessage>& problems) {
    std::string detail;
    for (const NemraMessage& problem : problems) {
        // "Nemra could not open “a.stl”." with its reason, on a line each.
        const std::string reason = problem.detail.substr(0, problem.detail.find('\n'));
        // The break goes before each entry but the first, so two problems give two lines and no
        // empty line at the end.
        detail += (detail.empty() ? "" : "\n") + problem.text + " " + reason;
    }
    return {"Nemra could not open " + std::to_string(problems.size()) + " of the files given.",
            detail};
}

NemraMessage renderModeFailureMessage(const std::string& mode, int status) {
    return {"Nemra could not draw the mesh in " + mode + ".", sentence(describeStatus(status))};
}

std::string reloadFailureNote(const std::string& path, int status) {
    return "Could not reload " + quoted(path) + ": " + sentence(describeStatus(status)) +
           " Showing the last version that could be read.";
}

NemraMessage keptVersionGoneMessage(const std::string& path) {
    return {"The version of " + quoted(path) + " that was seen is no longer in the cache folder.",
            "It was removed by Clear Cache, by the cache folder's bound, or by hand. The file "
            "itself is opened from Open Recent as it is now.\n\n" +
                printableName(path)};
}

// The first line names the file the user knows, while the detail ends with keptPath, the copy that
// was actually read.
NemraMessage keptVersionIncompleteMessage(const std::string& path, const std::string& keptPath,
                                          int status, const std::string& detail) {
    return {"The version of " + quoted(path) + " that was seen cannot be read whole.",
            "A file it needs beside it was not kept with it: only the files it names inside its "
            "own folder are kept, and only those that could be read when it was seen. " +
                sentence(describeLoad(status, printableName(detail))) + "\n\n" +
                printableName(keptPath)};
}

// why goes in unchanged: it is a sentence already, and sentence() would add a second full stop.
NemraMessage pictureFailureMessage(const std::string& path, const std::string& why) {
    return {"Nemra could not save the picture " + quoted(path) + ".",
            why + "\n\n" + printableName(path)};
}
