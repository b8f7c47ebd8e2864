// Writing a mesh into a file, chosen by the path's ending, through the safe
// replacement: on any failure the file at the path stays as it was.
#pragma once

#include "mesh/Nemra.h"

// The two forms of STL; the other types are written in one form each.
enum class NStlForm { Ascii, Binary };

// Writes the mesh as STL (in the given form), OBJ, PLY, OFF or 3MF by the
// path's ending. Returns NStatusOk, NStatusEmptyMesh when the mesh holds
// nothing that type can write (the file then untouched), NStatusNotMeshPath
// for an ending of no type written, or the reason the write failed.
int saveMesh(const Nemra& mesh, const char* path, NStlForm stl = NStlForm::Ascii);
