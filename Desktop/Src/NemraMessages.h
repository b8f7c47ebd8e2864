// The messages the application shows when a command fails: the first line
// names the file, the detail says what went wrong, in the words of the
// core's describeStatus.
#pragma once

#include <string>
#include <vector>

struct NemraMessage {
    std::string text;
    std::string detail;
};

// The file (a path) could not be read, or was read and is not a mesh.
// detail: what the reader found wrong beyond the status, if anything.
NemraMessage openFailureMessage(const std::string& path, int status,
                                const std::string& detail = "");
// For the status line, after the summary of a file read as another type than
// its name says: loadMesh's note as a sentence without its full stop ("Its
// bytes are PLY, though its name ends in .stl: read as PLY"); empty for none.
std::string readAsNote(const std::string& detail);
// For the status line after "Saved model.stl": what the type could not keep
// (unkeptBySave) as a sentence of its own (". Not kept in STL: the faces'
// colours."); empty for nothing.
std::string savedNote(const std::string& unkept);
// For the status line, after the summary of a file shown without its copy:
// the copy could not be written into the cache folder, and why. The folder
// is the copy's (copyPath), or none when there is no cache directory.
std::string copiesNotKeptNote(const std::string& copyPath, int status);
// The file's name does not end in a type that may be used.
NemraMessage typeRefusedMessage(const std::string& path);
// The mesh could not be written to the path.
NemraMessage saveFailureMessage(const std::string& path, int status);
// The render mode could not be set (the scene draws nothing, in None).
NemraMessage renderModeFailureMessage(const std::string& mode, int status);
// Several files given at launch could not be opened: one message naming
// each, with the first line of its own message's detail.
NemraMessage launchFailuresMessage(const std::vector<NemraMessage>& problems);
// The built-in cube could not be shown.
NemraMessage builtInModelMessage(int status);
// For the status line, one line: the shown file (a path) could not be
// reloaded, why, and that its last good version stays.
std::string reloadFailureNote(const std::string& path, int status);
// The version of the file (a path) that Open Recent offered is no longer in
// the cache folder.
NemraMessage keptVersionGoneMessage(const std::string& path);
// The kept version of the file (a path) cannot be read whole: a file it
// needs beside it (a glTF's buffer) was not kept with it, at keptPath's
// side; detail is the reader's.
NemraMessage keptVersionIncompleteMessage(const std::string& path, const std::string& keptPath,
                                          int status, const std::string& detail);
// The picture of the view could not be saved to the path; why is a sentence.
NemraMessage pictureFailureMessage(const std::string& path, const std::string& why);
