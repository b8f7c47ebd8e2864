#include "NMeshReaders.h"

#include <wrap/io_trimesh/import_stl.h>

#include "base/NStatus.h"
#include "NFileBytes.h"
#include "NImportedMesh.h"
#include "NSealedMapping.h"
#include "NStlAscii.h"
#include "NStlCheck.h"
#include "NStlFault.h"

namespace {

using Importer = vcg::tri::io::ImporterSTL<Nemra>;

// The corners of the ASCII form's facets: the viewer's in-memory copy
// mapped, any other file read once, and let go once they are read.
int asciiStlCorners(const char* path, std::vector<std::vector<vcg::Point3f>>& parts) {
    NSealedMapping mapped;
    if (mapped.map(path))
        return readAsciiStlCorners(mapped.data(), mapped.size(), parts);
    NBulkVector<char> bytes;
    const int read = readFileOnce(path, bytes);
    return read != NStatusOk ? read : readAsciiStlCorners(bytes.data(), bytes.size(), parts);
}

// The ASCII form: its facets read in parts side by side, the corners merged
// as the library's importer merges them.
int importAsciiStl(Nemra& mesh, const char* path) {
    std::vector<std::vector<vcg::Point3f>> parts;
    const int status = asciiStlCorners(path, parts);
    if (status != NStatusOk)
        return status;
    size_t corners = 0;
    for (const auto& part : parts)
        corners += part.size();
    if (corners > Importer::CornerMerger::MaxCorners())
        return NStatusDamaged;
    mesh.Clear();
    Importer::CornerMerger merger(corners);
    for (auto& part : parts) {
        for (const vcg::Point3f& p : part)
            merger.Add(p);
        std::vector<vcg::Point3f>().swap(part);
    }
    merger.Build(mesh);
    return NStatusOk;
}

int importStl(Nemra& mesh, const char* path, std::string* detail) {
    bool binary = false;
    // A file the test cannot read is left to the importer, which says why.
    if (Importer::IsSTLBinary(path, binary) && !binary) {
        const int status = importAsciiStl(mesh, path);
        // The facet at fault is found afresh.
        if (status == NStatusDamaged && detail)
            *detail = asciiStlFaultDetail(path);
        return status;
    }
    int mask = 0;
    const int rc = Importer::Open(mesh, path, mask, nullptr);
    if (rc == Importer::E_NOERROR)
        return NStatusOk;
    if (rc == Importer::E_CANTOPEN)
        return NStatusCantOpen;
    // A binary file's faults are the check's to say; a text file's facet is
    // found afresh.
    if (detail && Importer::IsSTLBinary(path, binary) && !binary)
        *detail = asciiStlFaultDetail(path);
    return NStatusDamaged;
}

} // namespace

int readStl(Nemra& mesh, const char* path, std::string* detail) {
    NReadNeed need;
    return readGuarded(
        mesh, path,
        [detail](const char* file, uint64_t size) { return checkStlForm(file, size, detail); },
        [&](uint64_t size) {
            // As many facets as a binary file of this size holds, each three
            // corners before they are merged.
            const uint64_t facets = size > 84 ? (size - 84) / 50 : 0;
            need.addMesh(3 * facets, facets);
            return importStl(mesh, path, detail);
        },
        NImportTail::AsImported, detail, &need);
}
