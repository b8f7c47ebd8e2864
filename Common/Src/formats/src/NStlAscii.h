// The facets of an ASCII STL file read from its bytes, in parts side by
// side. Each part starts at a "facet" word and is read with the importer's
// numbers (the same floats), every keyword checked in its place (any case;
// another word there is damage), up to where the next part starts; a part
// that does not end exactly there (a "facet" word in a solid's name) is read
// again with the rest of the file by one reader, so that the parts always
// give what one reader from the start gives.
#pragma once

#include <cstddef>
#include <vector>

#include <vcg/space/point3.h>

// The corners of the facets, three a facet, in the file's order, in parts:
// NStatusOk, or NStatusDamaged. Throws std::bad_alloc when short of memory.
// A part is made of each bytesPerPart of the file, one a thread.
constexpr size_t kAsciiStlBytesPerPart = size_t(1) << 20;
int readAsciiStlCorners(const char* data, size_t size,
                        std::vector<std::vector<vcg::Point3f>>& parts,
                        size_t bytesPerPart = kAsciiStlBytesPerPart);
