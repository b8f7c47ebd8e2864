// The road every reader that goes through one of the library's importers
// shares, and the last step of the PLY and OFF readers on what the importer
// made of a file that passed the checks before it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "mesh/Nemra.h"

// What a reader can say beyond its status, for the message of a file it
// refuses: one clause in the file's own terms, without a full stop ("the
// file ends after 7 of the 12 facets its header promises", "line 12: a face
// refers to vertex 40 of 30"). A reader's guard and import write it (they
// capture it) where they refuse a file; readGuarded empties it first and
// again when the read succeeds, so that it is only ever the reason of a
// failure. Null where the caller wants none.
using NReadDetail = std::string*;

// A reader's own check of a readable regular file of the given size, made
// before its importer sees it: NStatusOk or the reason.
using NFileGuard = std::function<int(const char* path, uint64_t size)>;
// The import itself of the file of the given size, into the mesh, its
// result mapped to an NStatus.
using NImport = std::function<int(uint64_t size)>;

// What a read needs of memory as far as its reader knows it: the file's
// bytes it holds, and the mesh it makes of the counts the file gives. Where
// memory runs out, the detail says how much ("reading this file needs about
// 4.2 GiB").
struct NReadNeed {
    uint64_t bytes = 0;
    void addMesh(uint64_t vertices, uint64_t faces) {
        bytes += vertices * sizeof(NVertex) + faces * (sizeof(NFace) + 3 * sizeof(uint32_t));
    }
};

// "about 4.2 GiB", "about 37 MiB": a need as the detail gives it.
std::string memoryNeedText(uint64_t bytes);

// Whether the reader ends with acceptImportedMesh.
enum class NImportTail { AsImported, Accepted };

// Empties the mesh; checks that the path names a readable regular file, then
// the reader's guard (where it has one), then imports, taking the importer running out of
// memory as NStatusOutOfMemory and a container asked to grow beyond its
// limit as NStatusTooLarge (from the guard as from the import); with
// Accepted, then acceptImportedMesh. On any result but NStatusOk the mesh is
// left empty.
int readGuarded(Nemra& mesh, const char* path, const NFileGuard& guard, const NImport& import,
                NImportTail tail, NReadDetail detail = nullptr, const NReadNeed* need = nullptr);

// Refuses coordinates that are not finite (NStatusDamaged), and drops the
// flags a file may carry (a PLY "flags" property would otherwise mark
// elements deleted), counting every element as live. Returns NStatusOk or
// the reason; the caller empties the mesh on failure.
int acceptImportedMesh(Nemra& mesh);
