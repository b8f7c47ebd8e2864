/*
 * Reads an OFF file into a mesh. readOff checks the file and its size, runs the importer through
 * importOff and finishes with acceptImportedMesh. One status is carried along, so the first
 * failure skips the later steps and the mesh ends up empty.
 */
#include "NMeshReaders.h"

#include <climits>
#include <new>
#include <stdexcept>

#include <wrap/io_trimesh/import_off.h>

#include "NFileCheck.h"
#include "NImportedMesh.h"
#include "NStatus.h"

namespace {

using Importer = vcg::tri::io::ImporterOFF<Nemra>;

// The importer counts in int and unsigned int; past this size its counters
// could overflow.
constexpr uint64_t kMaxOffBytes = INT_MAX;

// Turns the importer's memory and length exceptions into status codes, so that readOff still gets
// to its final Clear.
int importOff(Nemra& mesh, const char* path) {
    int mask = 0;
    int rc = Importer::NoError;
    try {
        rc = Importer::Open(mesh, path, mask, nullptr);
        mesh.fileColours = (mask & vcg::tri::io::Mask::IOM_VERTCOLOR) != 0;
    } catch (const std::bad_alloc&) {
        return NStatusOutOfMemory;
    } catch (const std::length_error&) {
        return NStatusTooLarge;
    }
    if (rc == Importer::NoError)
        return NStatusOk;
    return rc == Importer::CantOpen ? NStatusCantOpen : NStatusDamaged;
}

} // namespace

int readOff(Nemra& mesh, const char* path) {
    mesh.Clear();
    uint64_t size = 0;
    int status = checkReadableFile(path, size);
    if (status == NStatusOk && size > kMaxOffBytes)
        status = NStatusTooLarge;
    if (status == NStatusOk)
        status = importOff(mesh, path);
    if (status == NStatusOk)
        status = acceptImportedMesh(mesh);
    if (status != NStatusOk)
        mesh.Clear();
    return status;
}
