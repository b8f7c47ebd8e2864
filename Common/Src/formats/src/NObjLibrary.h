// OBJ read by the mesh library's importer: the road for every file the
// project's own reader (NObjGeometry) leaves unread, and the one that names
// a damaged file's fault.
#pragma once

#include <string>

#include "mesh/Nemra.h"

// The importer's result as an NStatus, the mesh's fileColours set where the
// importer took the vertices' colours; name is the file's name that its
// material libraries are looked for beside (null: path).
int importObjByLibrary(Nemra& mesh, const char* path, const char* name, std::string* detail);
