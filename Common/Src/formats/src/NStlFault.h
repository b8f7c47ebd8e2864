// Where an ASCII STL the importer refused goes wrong, in the file's own
// terms: the importer names only the kind of fault, so the file's words are
// walked afresh to the facet that has it.
#pragma once

#include <string>

// "line 4: a vertex has fewer than three coordinates", "line 7: "vertec"
// where "vertex" belongs", "the file ends inside facet 3"; empty when the
// walk finds nothing wrong.
std::string asciiStlFaultDetail(const char* path);
