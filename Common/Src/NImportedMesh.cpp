/*
 * Runs a mesh read as a chain of steps that share one status. readGuarded checks the file, applies
 * the guard if there is one, imports, and calls acceptImportedMesh when the tail asks for it. The
 * first failure skips the later steps and leaves the mesh empty.
 */
#include "NImportedMesh.h"

#include <cmath>
#include <new>
#include <stdexcept>

#include "NFileCheck.h"
#include "NStatus.h"

int readGuarded(Nemra& mesh, const char* path, const NFileGuard& guard, const NImport& import,
                NImportTail tail) {
    mesh.Clear();
    uint64_t size = 0;
    int status = checkReadableFile(path, size);
    try {
        if (status == NStatusOk && guard)
            status = guard(path, size);
        if (status == NStatusOk)
            status = import();
    } catch (const std::bad_alloc&) {
        // Caught here so that a half-filled mesh still reaches the Clear below.
        status = NStatusOutOfMemory;
    } catch (const std::length_error&) {
        status = NStatusTooLarge;
    }
    if (status == NStatusOk && tail == NImportTail::Accepted)
        status = acceptImportedMesh(mesh);
    if (status != NStatusOk)
        mesh.Clear();
    return status;
}

int acceptImportedMesh(Nemra& mesh) {
    for (NVertex& v : mesh.vert) {
        const vcg::Point3f& p = v.cP();
        if (!std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p[2]))
            return NStatusDamaged;
        v.Flags() = 0;
    }
    for (NFace& f : mesh.face)
        f.Flags() = 0;
    mesh.vn = int(mesh.vert.size());
    mesh.fn = int(mesh.face.size());
    return NStatusOk;
}
