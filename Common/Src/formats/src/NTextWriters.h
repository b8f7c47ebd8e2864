// The text writers: ASCII STL, OBJ and OFF, each number in the shortest text
// that reads back to the same float (NTextFile). Each writes the live
// vertices and faces of the mesh into the file at path (the caller's
// temporary file), naming in its header the file at target that it will
// become and the program that wrote it, and returns NStatusOk or the reason.
#pragma once

#include "mesh/Nemra.h"

int writeStlText(const Nemra& mesh, const char* path, const char* target);
int writeObjText(const Nemra& mesh, const char* path, const char* target);
int writeOffText(const Nemra& mesh, const char* path, const char* target);
