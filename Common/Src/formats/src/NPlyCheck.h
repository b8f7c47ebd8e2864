// The check of a PLY file made before the library's importer reads it. The
// importer trusts the file: it allocates the element counts of the header,
// reads face corner lists into a fixed buffer of 512 indices, skips unknown
// lists through a 512-byte buffer, and checks only some of the corner
// indices. The check walks the whole file, header and body, ASCII or binary
// of either byte order, and lets through only what the importer reads
// soundly.
#pragma once

#include <cstdint>
#include <vector>

#include <vcg/space/color4.h>

// Returns NStatusOk when the importer may read the file of this size, else
// NStatusTooLarge (counts beyond the mesh's int counters) or NStatusDamaged:
// a header that is not the PLY grammar, counts the file cannot hold, a
// record cut short, a list longer than the importer takes, a binary list
// other than the corners with a count wider than a byte, a face of fewer
// than three corners or one that names a vertex the file does not have, a
// second vertex or face element, an element the viewer does not read (edges,
// triangle strips), or a range grid, even an empty one.
// With cornerColours, and where the file's faces have red, green and blue
// (alpha optional; integers 0..255 or floating point 0..1, values beyond
// taken to the nearest end, not a number as 0), it receives three colours
// for each triangle the importer makes of a face, in the importer's order;
// it is left empty for a file without face colours or on any failure.
int checkPlyFile(const char* path, uint64_t size,
                 std::vector<vcg::Color4b>* cornerColours = nullptr);
