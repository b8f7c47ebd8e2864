// Reading a glTF accessor's numbers out of its buffer, every offset, stride
// and count checked against the bytes the buffer holds: an accessor or
// buffer view reaching past its buffer, or one of a type the attribute
// cannot have, is damaged, and nothing is read outside the buffers.
#pragma once

#include <cstdint>
#include <vector>

#include <tiny_gltf.h>

// The accessor's elements as floats, `components` to an element (the
// accessor's type must have between minComponents and maxComponents):
// floats as they are, integers normalised to [0, 1] or [-1, 1] where the
// accessor says so, else as their values; sparse substitutions applied.
// limit bounds the elements of an accessor without a buffer view, which
// the file's bytes do not bound. Returns an NStatus.
int readGltfFloats(const tinygltf::Model& model, int accessor, int minComponents, int maxComponents,
                   uint64_t limit, std::vector<float>& out, int& components);

// Whether the accessor's elements lie inside its buffer (or, without a
// buffer view, number no more than limit): NStatusOk, else the reason.
// Counts are checked so before any memory is asked for on their word.
int checkGltfAccessor(const tinygltf::Model& model, int accessor, uint64_t limit);

// The accessor's elements as vertex indices: a scalar accessor of unsigned
// bytes, shorts or ints, not normalised. Returns an NStatus.
int readGltfIndices(const tinygltf::Model& model, int accessor, uint64_t limit,
                    std::vector<uint32_t>& out);
