// Loading a mesh file into a mesh of the caller's own, away from the scene:
// the same road as NObject::load, so that a load can run on another thread
// while the scene keeps drawing its current mesh, and the finished mesh is
// then handed over whole.
#pragma once

#include <string>

#include "mesh/Nemra.h"

// Empties the mesh, reads the file chosen by the path's ending (the table of
// file types, formats/NFileTypes.h) and cleans it up. Returns NStatusOk, or
// the reason the file could not be read; the mesh is then empty. Needs no
// OpenGL context. The file is opened once and read through that one
// descriptor (where /proc allows), so that what the reader checks is what it
// imports even when another file is renamed over the path while it is read.
//
// A file whose name has no ending at all ("model"), or whose reader finds it
// is no file of its name's type, is read as the type its first bytes show
// where they leave no doubt (fileTypeOfBytes). A name with an ending of no
// type read ("model.dae") is another program's file: NStatusNotMeshPath.
//
// detail, where not null, gets what the reader can say beyond the status: one
// clause in the file's own terms ("the file ends after 7 of the 12 facets its
// header promises", "line 12: a face refers to vertex 40 of 30"), or empty.
// After a load that succeeded it is empty, unless the file was read as
// another type than its name says: it then says so ("its bytes are PLY,
// though its name ends in .stl: read as PLY"). describeLoad
// (formats/NStatusText.h) joins it to the status's text.
int loadMesh(Nemra& mesh, const char* path, std::string* detail = nullptr);
// The same for a file read at readPath whose type is chosen by the ending of
// name (a file in memory has no name of its own).
int loadMesh(Nemra& mesh, const char* readPath, const char* name, std::string* detail = nullptr);

// Exchanges the whole contents of two meshes (elements, counts, bounding
// box, texture names) without copying an element: every element stays where
// it is in memory, so its references stay valid. Meshes that carry
// user attributes are refused (false, nothing exchanged): those attributes
// refer to their own mesh's containers.
bool swapMeshes(Nemra& a, Nemra& b);
