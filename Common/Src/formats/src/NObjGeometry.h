// OBJ's geometry read by the project, in parts side by side: `v` (with
// `v x y z r g b [a]` colours), `f` of three or four corners in every
// `v/vt/vn` form with negative indices, and what the library's importer
// passes over (`vt`, `vn`, comments, groups, smoothing, unknown statements)
// or reads only for what the mesh does not hold (`mtllib`, `usemtl`: the
// faces' materials). Every file is read as the importer reads it: the same
// vertices, colours, triangles and edge flags; no material library is
// opened. A file that uses anything else (longer polygons, lines, `q` quads,
// continued lines, ZBrush colours, a material in a file of coloured
// vertices, whose uncoloured vertices take its colour), or that the importer
// would refuse, is left unread, for the importer to read and to name its
// faults.
#pragma once

#include <cstddef>

#include "mesh/Nemra.h"

constexpr size_t kObjBytesPerPart = size_t(1) << 20;

// True with the mesh made and colours saying whether its vertices carry the
// file's colours; false with the mesh empty when the file is the importer's
// to read. Throws std::bad_alloc when short of memory. A part is made of
// each bytesPerPart of the file, one a thread.
bool readObjGeometry(const char* data, size_t size, Nemra& mesh, bool& colours,
                     size_t bytesPerPart = kObjBytesPerPart);
