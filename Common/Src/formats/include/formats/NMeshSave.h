// Writing a mesh into a file, chosen by the path's ending, through the safe
// replacement: on any failure the file at the path stays as it was.
#pragma once

#include <string>

#include "mesh/Nemra.h"

// The two forms of STL; the other types are written in one form each.
enum class NStlForm { Ascii, Binary };

// Writes the mesh as STL (in the given form), OBJ, PLY, OFF or 3MF by the
// path's ending. Returns NStatusOk, NStatusEmptyMesh when the mesh holds
// nothing that type can write (the file then untouched), NStatusNotMeshPath
// for an ending of no type written, or the reason the write failed.
int saveMesh(const Nemra& mesh, const char* path, NStlForm stl = NStlForm::Ascii);

// What a save of the mesh to the path's type does not keep, by the table of
// file types' NKeeps, for a note beside a save that succeeded: "not kept in
// STL: the vertices' colours, the faces' colours", "not kept in 3MF: 5
// vertices in no face", "not kept in PLY: colours that differ across a face
// (each face keeps its first corner's)"; empty when everything is kept.
std::string unkeptBySave(const Nemra& mesh, const char* path);
