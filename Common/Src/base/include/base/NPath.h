// The parts of a path, for the names in messages and titles and the type of
// a file: plain text work on "/"-separated paths, nothing asked of the file
// system.
#pragma once

#include <string>

// The ending test that chooses a reader or a writer: the last characters of
// the path equal the extension, letters compared without regard to case. No
// dot is required, and nothing else of the path is looked at.
bool pathEndsWith(const char* path, const char* extension);

// The last component, trailing slashes ignored: "model.stl" for
// "/a/model.stl", "a" for "a/", "/" for "/".
std::string fileNameOfPath(const std::string& path);

// The folder that holds the last component: "" for a bare name, "/" for a
// name at the root, "/a" for "/a/model.stl".
std::string folderOfPath(const std::string& path);

// The text after the last "." of the last component, letter case as it is:
// "stl" for "/a.b/model.stl", "STL" for "MODEL.STL". Empty when the name has
// no dot, so that nothing of a folder name is ever taken.
std::string extensionOfPath(const std::string& path);
