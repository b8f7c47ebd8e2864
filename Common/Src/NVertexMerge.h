// A fast merge of vertices with exactly equal positions, run before the
// library's own duplicate removal so that the library finds nothing left to
// merge. The outcome is the library's: in each group of equal live vertices
// the one stored first survives, the others are marked deleted, and the faces
// are redirected to the survivor. Faces are not touched otherwise; dropping
// the faces that became degenerate is left to the library.
#pragma once

#include "Nemra.h"

// Returns the number of vertices marked deleted.
int mergeEqualVertices(Nemra& mesh);
