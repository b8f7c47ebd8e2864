// Writing a mesh as a 3MF package through the 3MF library: one mesh object
// of the live vertices and faces, one build item.
#pragma once

#include "mesh/Nemra.h"

// Writes the file at path (the caller's temporary file). Returns NStatusOk
// or the reason.
int write3mf(const Nemra& mesh, const char* path);
