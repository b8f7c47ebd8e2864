// The model part of a 3MF package as the writer makes it: one mesh object
// of the live vertices and faces and one build item, numbers in the shortest
// text that reads back to the same float. A file's colours go in as one
// colour group (the materials extension's), each triangle naming a colour
// for each of its corners (the faces' own, else their vertices'), and the
// object naming its first triangle's first colour as its own.
#pragma once

#include <string>

#include "mesh/Nemra.h"

// The model part's text (UTF-8 XML). Throws std::bad_alloc when it does not
// fit in memory.
std::string modelPartText(const Nemra& mesh);
