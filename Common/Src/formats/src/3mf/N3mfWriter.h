// Writing a mesh as a 3MF package: the model part (N3mfModelText.h), the
// package's relationships and content types, put into a zip archive by
// libzip in memory and then written to the file, so that a full disk is a
// status like any other failure of writing.
#pragma once

#include "mesh/Nemra.h"

// Writes the file at path (the caller's temporary file). Returns NStatusOk
// or the reason.
int write3mf(const Nemra& mesh, const char* path);
