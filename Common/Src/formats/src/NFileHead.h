// The first bytes of a file and its size, from which a file's type is told
// where its name does not tell it (no ending, or an ending whose reader
// refuses the file): each row of the table of file types has a rule over them.
#pragma once

#include <cstddef>
#include <cstdint>

struct NFileHead {
    static constexpr size_t kSize = 512;
    unsigned char bytes[kSize];
    size_t count = 0;           // bytes read, at most kSize
    uint64_t size = 0;          // the whole file's
    const char* path = nullptr; // where the rest may be read (a zip's directory)
};

// Reads the head of the file at path; false when it cannot be read.
bool readFileHead(const char* path, NFileHead& head);

// The rules, each true only where the bytes leave no doubt:
// a binary STL whose count of facets makes exactly the file's size,
bool looksLikeBinaryStl(const NFileHead& head);
// "ply" and a line end,
bool looksLikePly(const NFileHead& head);
// an OFF header word ([ST][C][N][4][n]OFF) at the start, alone on its line or followed by space,
bool looksLikeOff(const NFileHead& head);
// a zip whose directory holds 3D/3dmodel.model,
bool looksLike3mf(const NFileHead& head);
// the GLB magic "glTF" and version 2.
bool looksLikeGlb(const NFileHead& head);
