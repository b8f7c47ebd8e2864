#include "NMeshWriters.h"

#include <cerrno>
#include <string>

#include <wrap/io_trimesh/export_ply.h>
#include <wrap/io_trimesh/export_stl.h>

#include "3mf/N3mfWriter.h"
#include "NFileSignature.h"
#include "NTextWriters.h"
#include "base/NGuarded.h"
#include "base/NReplaceFile.h"
#include "base/NStatus.h"

namespace {

namespace io = vcg::tri::io;

// The status of a writer's non-zero result: the errno of the failing call
// when there is one (a full disk, a size limit), else a plain failure.
int writerFailure() {
    return errno != 0 ? statusFromErrno(errno) : NStatusWriteFailed;
}

// Positions and faces: every normal is computed afresh on reading.
constexpr int kGeometry = io::Mask::IOM_VERTCOORD | io::Mask::IOM_FACEINDEX;

// The vertices' colours where the file gave them.
int vertexColours(const Nemra& mesh) {
    return mesh.fileColours ? int(io::Mask::IOM_VERTCOLOR) : 0;
}

// The faces' colours where the file gave them, for the PLY writer, which
// takes face colours from a per-face attribute "Color" when the face type
// has none (vcglib patch 0502): each face takes its first corner's colour
// (a PLY face has one colour; a 3MF
// triangle's corners may have three, of which the first is kept). The
// attribute is there only while the object lives.
class FaceColours {
public:
    explicit FaceColours(Nemra& mesh) : m_rMesh(mesh) {
        if (mesh.cornerColours.empty() || mesh.cornerColours.size() != 3 * mesh.face.size())
            return;
        auto colour = vcg::tri::Allocator<Nemra>::AddPerFaceAttribute<vcg::Color4b>(mesh, "Color");
        m_bAdded = true;
        for (size_t i = 0; i < mesh.face.size(); ++i)
            colour[i] = mesh.cornerColours[3 * i];
    }
    ~FaceColours() {
        if (m_bAdded)
            vcg::tri::Allocator<Nemra>::DeletePerFaceAttribute(m_rMesh, "Color");
    }
    FaceColours(const FaceColours&) = delete;
    FaceColours& operator=(const FaceColours&) = delete;

    int mask() const { return m_bAdded ? int(io::Mask::IOM_FACECOLOR) : 0; }

private:
    Nemra& m_rMesh;
    bool m_bAdded = false;
};

// Runs one library writer into the safe replacement of path.
template <class Write> int replaceWith(const char* path, Write write) {
    return replaceFile(path, [&write](const char* temp) {
        errno = 0;
        return write(temp) == 0 ? int(NStatusOk) : writerFailure();
    });
}

// Runs one of the project's text writers into the safe replacement of path.
int replaceWithText(const Nemra& mesh, const char* path,
                    int (*write)(const Nemra&, const char*, const char*)) {
    return statusOfAllocation([&] {
        return replaceFile(path, [&](const char* temp) { return write(mesh, temp, path); });
    });
}

} // namespace

int writeStl(Nemra& mesh, const char* path, NStlForm form) {
    if (form == NStlForm::Ascii)
        return replaceWithText(mesh, path, writeStlText);
    // The 80 bytes before the facets name the writer; they must not begin
    // with "solid", which readers take for the sign of a text file.
    const std::string label = writerSignature() + " binary STL: " + meshNameOfPath(path, true);
    return replaceWith(path, [&](const char* temp) {
        return io::ExporterSTL<Nemra>::Save(mesh, temp, true, 0, label.c_str());
    });
}

int writeObj(Nemra& mesh, const char* path, NStlForm) {
    return replaceWithText(mesh, path, writeObjText);
}

// Binary PLY: positions, faces and the file's colours; the face colours'
// attribute needs memory of its own.
int writePly(Nemra& mesh, const char* path, NStlForm) {
    return statusOfAllocation([&] {
        const FaceColours faceColours(mesh);
        io::PlyInfo info;
        info.mask = kGeometry | vertexColours(mesh) | faceColours.mask();
        // The header's comment naming the writer (vcglib patch 0503).
        info.header = writerSignature();
        return replaceWith(path, [&](const char* temp) {
            return io::ExporterPLY<Nemra>::Save(mesh, temp, true, info, nullptr);
        });
    });
}

int writeOff(Nemra& mesh, const char* path, NStlForm) {
    return replaceWithText(mesh, path, writeOffText);
}

int write3mfFile(Nemra& mesh, const char* path, NStlForm) {
    return replaceFile(path, [&](const char* temp) { return write3mf(mesh, temp); });
}
