#include "NMeshReaders.h"

#include <climits>
#include <string>

#include <wrap/io_trimesh/import_off.h>

#include "base/NStatus.h"
#include "NImportedMesh.h"

namespace {

using Importer = vcg::tri::io::ImporterOFF<Nemra>;

// The importer counts in int and unsigned int; past this size its counters
// could overflow.
constexpr uint64_t kMaxOffBytes = INT_MAX;

// The per-face attribute the importer fills with the file's face colours
// for a face type without a colour of its own.
const char* const kFaceColourAttribute = "Color";

// Holds the importer's face colour attribute for the time of one import
// and removes it after: the mesh is handed over only without attributes.
class FaceColourAttribute {
public:
    explicit FaceColourAttribute(Nemra& mesh) : m_rMesh(mesh) {
        m_oHandle = vcg::tri::Allocator<Nemra>::AddPerFaceAttribute<vcg::Color4b>(
            mesh, std::string(kFaceColourAttribute));
    }
    ~FaceColourAttribute() {
        vcg::tri::Allocator<Nemra>::DeletePerFaceAttribute(m_rMesh, m_oHandle);
    }
    FaceColourAttribute(const FaceColourAttribute&) = delete;
    FaceColourAttribute& operator=(const FaceColourAttribute&) = delete;

    // Three colours a face, from the attribute.
    void copyTo(std::vector<vcg::Color4b>& cornerColours) {
        cornerColours.resize(3 * m_rMesh.face.size());
        for (size_t i = 0; i < m_rMesh.face.size(); ++i)
            for (size_t j = 0; j < 3; ++j)
                cornerColours[3 * i + j] = m_oHandle[i];
    }

private:
    Nemra& m_rMesh;
    Nemra::PerFaceAttributeHandle<vcg::Color4b> m_oHandle;
};

int importOff(Nemra& mesh, const char* path) {
    FaceColourAttribute faceColours(mesh);
    int mask = 0;
    const int rc = Importer::Open(mesh, path, mask, nullptr);
    if (rc != Importer::NoError)
        return rc == Importer::CantOpen ? NStatusCantOpen : NStatusDamaged;
    mesh.fileColours = (mask & vcg::tri::io::Mask::IOM_VERTCOLOR) != 0;
    if ((mask & vcg::tri::io::Mask::IOM_FACECOLOR) != 0)
        faceColours.copyTo(mesh.cornerColours);
    return NStatusOk;
}

} // namespace

int readOff(Nemra& mesh, const char* path) {
    return readGuarded(
        mesh, path,
        [](const char*, uint64_t size) {
            return size > kMaxOffBytes ? NStatusTooLarge : NStatusOk;
        },
        [&](uint64_t) { return importOff(mesh, path); }, NImportTail::Accepted);
}
