// Primitives compressed by KHR_draco_mesh_compression, decoded by Debian's
// Draco (libdraco-dev) into buffers, views and accessors of their own, so
// that the rest of the reader checks and places them as any other: the
// extension's buffer view checked against its buffer, the decoder given
// those bytes alone, the positions (and COLOR_0) converted to floats, the
// faces to 32-bit indices. tinygltf's own decoding is not compiled: it
// takes the extension's indices and the decoder's answer on trust.
#pragma once

#include <cstddef>
#include <vector>

#include <tiny_gltf.h>

// The file's bytes (a .glb when binary) with the indices of every primitive
// compressed by Draco taken out, for the parser, which refuses an index
// accessor without a view; true when any was. False, leaving out alone, for
// a file without them or whose JSON does not parse (the parser refuses it).
bool gltfWithoutDracoIndices(const unsigned char* bytes, size_t size, bool binary,
                             std::vector<unsigned char>& out);

// NStatusOk with every compressed primitive decoded (its extension removed,
// its POSITION, COLOR_0 and indices replaced; other attributes dropped), or
// NStatusDamaged.
int decodeGltfDraco(tinygltf::Model& model);
