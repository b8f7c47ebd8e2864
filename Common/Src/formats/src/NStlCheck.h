// Checks of an STL file's form, made before the library's importer reads it:
// the importer trusts the facet count of a binary file and parses anything
// that is not binary as text.
#pragma once

#include <cstdint>

// The largest facet count a mesh can hold: three vertices each, counted in
// the mesh's int counters.
constexpr uint64_t kStlMaxFacets = 0x7FFFFFFF / 3;

// Returns NStatusOk when the importer may read the file of this size, else
// the reason it must not: NStatusTooLarge for a binary count beyond
// kStlMaxFacets, NStatusDamaged for a file that is neither binary nor text
// beginning with "solid".
int checkStlForm(const char* path, uint64_t size);
