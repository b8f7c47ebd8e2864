// The last step of the PLY and OFF readers, on what the library's importer
// made of a file that passed the checks before it.
#pragma once

#include "Nemra.h"

// Refuses coordinates that are not finite (NStatusDamaged), and drops the
// flags a file may carry (a PLY "flags" property would otherwise mark
// elements deleted), counting every element as live. Returns NStatusOk or
// the reason; the caller empties the mesh on failure.
int acceptImportedMesh(Nemra& mesh);
