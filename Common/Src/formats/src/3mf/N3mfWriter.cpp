#include "3mf/N3mfWriter.h"

#include <Model/COM/NMR_DLLInterfaces.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <limits>
#include <new>
#include <vector>

#include "3mf/N3mfHandle.h"
#include "base/NStatus.h"

namespace {

// Writes the bytes as the whole file; the status of the failing call if any.
int writeBytes(const char* path, const std::vector<unsigned char>& bytes) {
    const int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return statusFromErrno(errno);
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            const int err = n < 0 ? errno : ENOSPC;
            close(fd);
            return statusFromErrno(err);
        }
        done += size_t(n);
    }
    return close(fd) == 0 ? int(NStatusOk) : int(statusFromErrno(errno));
}

// The colours of the live faces' corners, where the file gave any: the
// faces' own (cornerColours), else their vertices'; empty for a mesh
// without colours.
std::vector<NMR::MODELMESH_TRIANGLECOLOR_SRGB> cornerColoursOf(const Nemra& mesh) {
    std::vector<NMR::MODELMESH_TRIANGLECOLOR_SRGB> out;
    const bool ownColours = mesh.cornerColours.size() == 3 * mesh.face.size();
    if (!ownColours && !mesh.fileColours)
        return out;
    out.reserve(size_t(mesh.fn));
    for (size_t i = 0; i < mesh.face.size(); ++i) {
        const NFace& f = mesh.face[i];
        if (f.IsD())
            continue;
        NMR::MODELMESH_TRIANGLECOLOR_SRGB t;
        for (int j = 0; j < 3; ++j) {
            const vcg::Color4b& c =
                ownColours ? mesh.cornerColours[3 * i + size_t(j)] : f.cV(j)->cC();
            t.m_Colors[j] = {c[0], c[1], c[2], c[3]};
        }
        out.push_back(t);
    }
    return out;
}

int writePackage(const Nemra& mesh, const char* path) {
    using namespace NMR;
    if (mesh.vert.size() > std::numeric_limits<DWORD>::max())
        return NStatusTooLarge;
    // The live vertices, numbered in order, and the live faces over them.
    std::vector<DWORD> index(mesh.vert.size(), 0);
    std::vector<MODELMESHVERTEX> vertices;
    std::vector<MODELMESHTRIANGLE> triangles;
    vertices.reserve(size_t(mesh.vn));
    triangles.reserve(size_t(mesh.fn));
    for (size_t i = 0; i < mesh.vert.size(); ++i) {
        if (mesh.vert[i].IsD())
            continue;
        index[i] = DWORD(vertices.size());
        const vcg::Point3f& p = mesh.vert[i].cP();
        vertices.push_back({{p[0], p[1], p[2]}});
    }
    for (const NFace& f : mesh.face) {
        if (f.IsD())
            continue;
        MODELMESHTRIANGLE t;
        for (int j = 0; j < 3; ++j)
            t.m_nIndices[j] = index[size_t(f.cV(j) - &mesh.vert[0])];
        triangles.push_back(t);
    }

    std::vector<MODELMESH_TRIANGLECOLOR_SRGB> colours = cornerColoursOf(mesh);

    N3mfHandle model, object, item, writer, defaults, properties;
    if (lib3mf_createmodel(model.out()) != LIB3MF_OK ||
        lib3mf_model_addmeshobject(model.get(), object.out()) != LIB3MF_OK)
        return NStatusOutOfMemory;
    if (lib3mf_meshobject_setgeometry(object.get(), vertices.data(), DWORD(vertices.size()),
                                      triangles.data(), DWORD(triangles.size())) != LIB3MF_OK)
        return NStatusWriteFailed;
    // A file's colours go in as a colour for each corner (the library
    // writes a colour group the triangles name). The object names a colour
    // of its own too, the first corner's, which the library needs to write
    // triangles with colours at all.
    if (!colours.empty()) {
        const MODELMESHCOLOR_SRGB& first = colours[0].m_Colors[0];
        if (lib3mf_object_createdefaultpropertyhandler(object.get(), defaults.out()) != LIB3MF_OK ||
            lib3mf_defaultpropertyhandler_setcolorrgba(defaults.get(), first.m_Red, first.m_Green,
                                                       first.m_Blue, first.m_Alpha) != LIB3MF_OK ||
            lib3mf_meshobject_createpropertyhandler(object.get(), properties.out()) != LIB3MF_OK ||
            lib3mf_propertyhandler_setgradientcolorarray(properties.get(), colours.data()) !=
                LIB3MF_OK)
            return NStatusWriteFailed;
    }
    if (lib3mf_model_addbuilditem(model.get(), object.get(), nullptr, item.out()) != LIB3MF_OK ||
        lib3mf_model_querywriter(model.get(), "3mf", writer.out()) != LIB3MF_OK)
        return NStatusWriteFailed;
    // The package is made in memory and written here: the library's own file
    // writing ends the process, from a destructor, when the disk is full.
    ULONG64 size = 0;
    if (lib3mf_writer_getstreamsize(writer.get(), &size) != LIB3MF_OK || size > SIZE_MAX)
        return NStatusWriteFailed;
    std::vector<unsigned char> bytes(static_cast<size_t>(size));
    if (lib3mf_writer_writetobuffer(writer.get(), bytes.data(), size) != LIB3MF_OK)
        return NStatusWriteFailed;
    return writeBytes(path, bytes);
}

} // namespace

int write3mf(const Nemra& mesh, const char* path) {
    // The library lets some of its own exceptions out of its C functions: a
    // full disk, for one, ends its writing with one.
    try {
        return writePackage(mesh, path);
    } catch (const std::bad_alloc&) {
        return NStatusOutOfMemory;
    } catch (...) {
        return NStatusWriteFailed;
    }
}
