// The type of a mesh file as the shell passes it on: the text after the last
// "." of the file's name. The type becomes the extension of the copy in the
// cache folder, so only a plain one is taken.
#pragma once

#include <string>

#include "base/NPath.h"

// The text after the last "." of the path's last component, letter case as
// it is: "stl" for "/a.b/model.stl", "STL" for "MODEL.STL". Empty when the
// name has no dot, so that nothing of a folder name is ever taken.
std::string meshTypeOfPath(const std::string& path);

// Whether the type is safe to put into a file name: one or more ASCII letters
// and digits, nothing else.
bool isPlainMeshType(const std::string& type);

// The name Save As proposes for the file shown: its name with the type that
// will be written: its own when that is a type the viewer writes (in its
// letter case), else the first type Save As offers (stl). "model.stl" for "/a/model.stl",
// "cube.stl" for the built-in cube (an empty path).
std::string proposedSaveName(const std::string& shownPath);
// The save choice (an index into saveOptions) Save As shows first for the
// name it proposes: the first choice of the name's type, so that the filter
// shown agrees with the name ("model.ply": "PLY (binary)"); 0 for a name of
// no type written.
size_t proposedSaveChoice(const std::string& name);
