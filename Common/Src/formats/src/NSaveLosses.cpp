// What a save cannot keep, from the table of file types' NKeeps: one place
// for every writer, never a check in each.
#include <string>
#include <vector>

#include "formats/NFileTypes.h"
#include "formats/NMeshSave.h"

namespace {

// Three colours a face, deleted faces included, in the order of mesh.face. An array of any other
// size counts as no colours, which keeps the indexing in cornersDiffer within bounds.
bool hasCornerColours(const Nemra& mesh) {
    return !mesh.cornerColours.empty() && mesh.cornerColours.size() == 3 * mesh.face.size();
}

// Some live face's corners differ in colour: one colour a face loses them.
bool cornersDiffer(const Nemra& mesh) {
    for (size_t i = 0; i < mesh.face.size(); ++i) {
        if (mesh.face[i].IsD())
            continue;
        const vcg::Color4b* c = &mesh.cornerColours[3 * i];
        if (c[0] != c[1] || c[0] != c[2])
            return true;
    }
    return false;
}

// Marks the corners of live faces, then counts the live vertices left unmarked: five vertices and
// one triangle give 2. The index is the corner's distance from the first vertex, so the corners of
// live faces must point into mesh.vert.
size_t looseVertices(const Nemra& mesh) {
    std::vector<char> used(mesh.vert.size(), 0);
    for (const NFace& f : mesh.face)
        if (!f.IsD())
            for (int j = 0; j < 3; ++j)
                used[size_t(f.cV(j) - mesh.vert.data())] = 1;
    size_t loose = 0;
    for (size_t i = 0; i < mesh.vert.size(); ++i)
        loose += !mesh.vert[i].IsD() && !used[i] ? 1 : 0;
    return loose;
}

} // namespace

std::string unkeptBySave(const Nemra& mesh, const char* path) {
    const NFileType* type = fileTypeOfPath(path);
    // A path of no known type, or of one that is not written, gives the same empty text as a save
    // that loses nothing.
    if (!type || !type->write)
        return "";
    std::vector<std::string> lost;
    if (mesh.fileColours && !(type->keeps & NKeepsVertexColours))
        lost.emplace_back("the vertices' colours");
    if (hasCornerColours(mesh)) {
        if (!(type->keeps & NKeepsFaceColours))
            lost.emplace_back("the faces' colours");
        else if (!(type->keeps & NKeepsCornerColours) && cornersDiffer(mesh))
            lost.emplace_back("colours that differ across a face (each face keeps its first "
                              "corner's)");
    }
    // Without faces every vertex would be loose, so a mesh of points alone gets no such message.
    // The flag is tested first, which spares the scan for types that keep these vertices.
    if (!(type->keeps & NKeepsLooseVertices) && mesh.fn > 0)
        if (const size_t loose = looseVertices(mesh))
            lost.push_back(std::to_string(loose) +
                           (loose == 1 ? " vertex in no face" : " vertices in no face"));
    if (lost.empty())
        return "";
    // Losses are joined by commas after the type's name, as in "the vertices' colours, 2 vertices
    // in no face".
    std::string text = std::string("not kept in ") + type->name + ": ";
    for (size_t i = 0; i < lost.size(); ++i)
        text += (i > 0 ? ", " : "") + lost[i];
    return text;
}
