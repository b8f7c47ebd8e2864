// Where an OBJ file the importer refused goes wrong, in the file's own terms:
// the importer names only the kind of fault, so the file is walked afresh to
// the statement that has it.
#pragma once

#include <string>

// "line 12: a face refers to vertex 40 of 30" (the vertices read so far; a
// negative index as the file writes it), "line 2: a vertex has fewer than
// three coordinates", "line 2: a vertex's coordinate "1x" is not a number";
// empty when no such statement is found.
std::string objFaultDetail(const char* path);
