// The triangles the CAD helper (nemra-tessellate) hands back to the reader
// through a pipe: a header, the vertices' positions, the triangles' corners
// and, for a file with colours, a colour a triangle. The helper writes it;
// the reader takes nothing of it on trust (counts against the bytes that
// came, corners against the vertices).
#pragma once

#include <cstdint>
#include <vector>

struct NCadStreamHeader {
    char magic[8];      // "NEMRACAD"
    uint32_t status;    // an NStatus: NStatusOk, or why the file gave no triangles
    uint32_t coloured;  // 1: a colour (RGBA bytes) follows for each triangle
    uint64_t vertices;  // then 3 floats each
    uint64_t triangles; // then 3 uint32 corners each
};

struct NCadTriangles {
    std::vector<float> positions;  // x, y, z a vertex
    std::vector<uint32_t> corners; // three a triangle, wound outwards
    std::vector<uint8_t> colours;  // RGBA a triangle, or empty
};

// The exit code of a helper that ran out of memory; 0 after a stream.
constexpr int kCadExitOutOfMemory = 3;

// Writes the stream to the descriptor; false when the writing failed.
bool writeCadStream(int fd, int status, const NCadTriangles& triangles);
// The triangles of a stream's bytes, checked: NStatusOk, the helper's own
// status, or NStatusDamaged for bytes that are not a whole, sound stream.
int readCadStream(const std::vector<unsigned char>& bytes, NCadTriangles& triangles);
