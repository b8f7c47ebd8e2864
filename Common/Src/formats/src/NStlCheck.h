// Checks of an STL file's form, made before the library's importer reads it:
// the importer trusts the facet count of a binary file and parses anything
// that is not binary as text.
#pragma once

#include <cstdint>
#include <string>

// The largest facet count a mesh can hold: three vertices each, counted in
// the mesh's int counters.
constexpr uint64_t kStlMaxFacets = 0x7FFFFFFF / 3;

// Returns NStatusOk when the importer may read the file of this size, else
// the reason it must not: NStatusTooLarge for a binary count beyond
// kStlMaxFacets, NStatusDamaged for a binary file that ends before the
// facets its header promises, or a file that is neither binary nor text
// beginning with "solid"; detail, where not null, says which.
int checkStlForm(const char* path, uint64_t size, std::string* detail = nullptr);
