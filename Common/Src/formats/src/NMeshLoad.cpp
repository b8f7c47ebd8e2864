#include "formats/NMeshLoad.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <utility>

#include "NMeshCleanup.h"
#include "base/NGuarded.h"
#include "base/NPath.h"
#include "base/NStatus.h"
#include "formats/NFileTypes.h"

namespace {

// The end of every load: the clean-up, after which a failed read leaves an
// empty mesh with the empty box.
int finishLoad(Nemra& mesh, int result, NVertexMerge merge) {
    // A file that could not be read leaves nothing half-read behind.
    if (result != NStatusOk)
        mesh.Clear();

    // The clean-up's merge needs memory of its own; without it the load
    // fails like a read that ran out.
    const int cleaned = statusOfAllocation([&] { cleanUpMesh(mesh, merge); });
    if (cleaned != NStatusOk) {
        mesh.Clear();
        result = cleaned;
    }
    return result;
}

// A name whose last part has no ending at all ("model", not "model.dae"):
// its type may be found from its bytes. A name with another program's
// ending is left as that program's file.
bool hasNoEnding(const char* name) {
    const std::string whole(name);
    const std::string last = fileNameOfPath(whole);
    return !last.empty() && whole.back() != '/' && last.find('.') == std::string::npos;
}

} // namespace

int loadMesh(Nemra& mesh, const char* path, std::string* detail) {
    if (detail)
        detail->clear();
    // The file opened once and read through that descriptor: every
    // reader's check and import then read the same file, whatever is
    // renamed over the path meanwhile (the PLY and OFF readers read it
    // once; nothing of a user's file is mapped, so a file cut short is
    // only a short read). Where there is no /proc, the path itself is read.
    if (fileTypeOfPath(path) == nullptr && !hasNoEnding(path))
        return loadMesh(mesh, path, path, detail);
    // O_NONBLOCK: opening a FIFO must not wait for a writer.
    const int fd = open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    struct stat st;
    int refused = NStatusOk;
    if (fd < 0 || fstat(fd, &st) != 0)
        refused = statusOfReadErrno(errno);
    else if (!S_ISREG(st.st_mode))
        refused = statusOfFileMode(st.st_mode);
    if (refused != NStatusOk) {
        if (fd >= 0)
            close(fd);
        mesh.Clear();
        return finishLoad(mesh, refused, NVertexMerge::Needed);
    }
    const std::string opened = "/proc/self/fd/" + std::to_string(fd);
    struct stat same;
    int result = 0;
    if (stat(opened.c_str(), &same) == 0 && same.st_ino == st.st_ino)
        result = loadMesh(mesh, opened.c_str(), path, detail);
    else
        result = loadMesh(mesh, path, path, detail);
    close(fd);
    return result;
}

int loadMesh(Nemra& mesh, const char* readPath, const char* name, std::string* detail) {
    mesh.Clear();
    std::string said;
    const NFileType* named = fileTypeOfPath(name);
    const NFileType* read = named;
    int result = named ? named->read(mesh, readPath, name, &said) : int(NStatusNotMeshPath);
    // A name of no type, or one whose reader finds no file of its type:
    // where the first bytes tell the type beyond doubt, the file is read
    // as what it is (a binary STL may begin with any bytes, so the name
    // is asked first).
    if ((result == NStatusNotMeshPath && hasNoEnding(name)) || result == NStatusDamaged) {
        const NFileType* found = fileTypeOfBytes(readPath);
        if (found && found != named) {
            std::string foundSaid;
            const int foundResult = found->read(mesh, readPath, name, &foundSaid);
            const std::string by = named ? std::string("its bytes are ") + found->name +
                                               ", though its name ends in ." + named->endings[0]
                                         : std::string("its bytes are ") + found->name;
            read = found;
            result = foundResult;
            said = foundResult == NStatusOk ? by + ": read as " + found->name
                                            : by + (foundSaid.empty() ? "" : "; " + foundSaid);
        }
    }
    const NVertexMerge merge =
        read && read->readerMergesVertices ? NVertexMerge::Done : NVertexMerge::Needed;
    result = finishLoad(mesh, result, merge);
    if (detail)
        *detail = result == NStatusOk && read == named ? std::string() : said;
    return result;
}

bool swapMeshes(Nemra& a, Nemra& b) {
    const auto hasAttributes = [](const Nemra& m) {
        return !m.vert_attr.empty() || !m.edge_attr.empty() || !m.face_attr.empty() ||
               !m.mesh_attr.empty() || !m.tetra_attr.empty();
    };
    if (hasAttributes(a) || hasAttributes(b))
        return false;
    // Vector swaps keep each element's address: face-to-vertex and
    // face-to-face references move along unchanged.
    std::swap(a.vert, b.vert);
    std::swap(a.vn, b.vn);
    std::swap(a.edge, b.edge);
    std::swap(a.en, b.en);
    std::swap(a.face, b.face);
    std::swap(a.fn, b.fn);
    std::swap(a.hedge, b.hedge);
    std::swap(a.hn, b.hn);
    std::swap(a.tetra, b.tetra);
    std::swap(a.tn, b.tn);
    std::swap(a.bbox, b.bbox);
    std::swap(a.textures, b.textures);
    std::swap(a.normalmaps, b.normalmaps);
    std::swap(a.shot, b.shot);
    std::swap(a.C(), b.C());
    std::swap(a.imark, b.imark);
    std::swap(a.fileColours, b.fileColours);
    std::swap(a.fileUnitMillimetres, b.fileUnitMillimetres);
    std::swap(a.undrawn, b.undrawn);
    std::swap(a.cornerColours, b.cornerColours);
    return true;
}
