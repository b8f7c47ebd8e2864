// Whether a mesh's back faces can never be seen from outside it: every edge
// joins exactly two faces that run along it in opposite directions (closed
// and coherently oriented), and every connected piece encloses a positive
// volume (wound outwards). Drawing such a mesh without its back faces gives
// the same picture from any point outside it.
#pragma once

#include "mesh/Nemra.h"

bool isClosedOutward(const Nemra& mesh);
