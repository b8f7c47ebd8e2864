// Loading a mesh file into a mesh of the caller's own, away from the scene:
// the same road as NObject::load, so that a load can run on another thread
// while the scene keeps drawing its current mesh, and the finished mesh is
// then handed over whole.
#pragma once

#include "mesh/Nemra.h"

// Empties the mesh, reads the STL, OBJ, PLY, OFF or 3MF file chosen by the path's ending and
// cleans it up. Returns NStatusOk, or the reason the file could not be read;
// the mesh is then empty. Needs no OpenGL context. The file is copied into
// memory first (where the system allows) and the copy read, so that what
// the reader checks is what it imports even when the file is renamed over,
// cut short or rewritten while it is read.
int loadMesh(Nemra& mesh, const char* path);
// The same for a file read at readPath whose type is chosen by the ending of
// name (a file in memory has no name of its own).
int loadMesh(Nemra& mesh, const char* readPath, const char* name);

// Exchanges the whole contents of two meshes (elements, counts, bounding
// box, texture names) without copying an element: every element stays where
// it is in memory, so its references stay valid. Meshes that carry
// user attributes are refused (false, nothing exchanged): those attributes
// refer to their own mesh's containers.
bool swapMeshes(Nemra& a, Nemra& b);
