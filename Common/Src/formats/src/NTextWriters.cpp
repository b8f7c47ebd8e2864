/*
 * Writes a mesh as STL, OBJ or OFF text through an NTextFile, one function a format. Deleted
 * vertices and faces stay in the mesh's arrays, so each writer passes over them, and the two
 * indexed formats renumber the live vertices with liveNumbers before they write faces. No write is
 * checked on the way: the status comes from finish(), which each writer must call last. The file
 * is made at path, while target serves only for the name written inside it.
 */
#include "NTextWriters.h"

#include <string>
#include <vector>

#include <vcg/space/triangle3.h>

#include "NFileSignature.h"
#include "NTextFile.h"

namespace {

void point(NTextFile& out, const vcg::Point3f& p) {
    out.number(p[0]);
    out.put(' ');
    out.number(p[1]);
    out.put(' ');
    out.number(p[2]);
}

// Each live vertex's number among the live vertices, from first.
std::vector<unsigned long long> liveNumbers(const Nemra& mesh, unsigned long long first) {
    // With the second of three vertices deleted and first at 1, the numbers are 1, 0, 2. The 0 of
    // a deleted vertex is a mere filler, so a live face must refer to live vertices only.
    std::vector<unsigned long long> number(mesh.vert.size(), 0);
    unsigned long long next = first;
    for (size_t i = 0; i < mesh.vert.size(); ++i)
        if (!mesh.vert[i].IsD())
            number[i] = next++;
    return number;
}

// The pointer must point into mesh.vert, as a face's corners do.
size_t indexOf(const Nemra& mesh, const NVertex* v) {
    return size_t(v - mesh.vert.data());
}

// The faces' own colours are there (a colour for each corner of each face).
bool hasCornerColours(const Nemra& mesh) {
    // The size is held against all faces, deleted ones included, so a face's colours start at
    // three times its place in mesh.face.
    return !mesh.cornerColours.empty() && mesh.cornerColours.size() == 3 * mesh.face.size();
}

} // namespace

int writeStlText(const Nemra& mesh, const char* path, const char* target) {
    NTextFile out(path);
    // The solid's name, then its writer: readers take the rest of the line
    // as the name or pass it over.
    const std::string name = meshNameOfPath(target, true);
    out.text("solid ");
    out.text(name);
    out.text(" (");
    out.text(writerSignature());
    out.text(")\n");
    // STL has no shared vertices: each facet spells out its three corners, and no numbering is
    // needed.
    for (const NFace& f : mesh.face) {
        if (f.IsD())
            continue;
        // The normal as the library's writer computes it.
        out.text("  facet normal ");
        point(out, vcg::TriangleNormal(f).Normalize());
        out.text("\n    outer loop\n");
        for (int k = 0; k < 3; ++k) {
            out.text("      vertex  ");
            point(out, f.cV(k)->cP());
            out.put('\n');
        }
        out.text("    endloop\n  endfacet\n");
    }
    out.text("endsolid ");
    out.text(name);
    out.put('\n');
    return out.finish();
}

int writeObjText(const Nemra& mesh, const char* path, const char* target) {
    NTextFile out(path);
    out.text("####\n#\n# OBJ file written by ");
    out.text(writerSignature());
    out.text("\n#\n####\n# Object ");
    out.text(meshNameOfPath(target, false));
    out.text("\n#\n# Vertices: ");
    // vn and fn count the live elements, where the arrays' sizes would include the deleted ones.
    out.number(mesh.vn);
    out.text("\n# Faces: ");
    out.number(mesh.fn);
    out.text("\n#\n####\n");
    for (const NVertex& v : mesh.vert) {
        if (v.IsD())
            continue;
        out.text("v ");
        point(out, v.cP());
        // The vertices' colours as the widely read extension has them,
        // each component from 0 to 1.
        if (mesh.fileColours)
            for (int k = 0; k < 3; ++k) {
                out.put(' ');
                // A component of 255 gives 1 and one of 51 gives 0.2; the fourth, alpha, is left
                // out.
                out.number(float(v.cC()[k]) / 255.0f);
            }
        out.put('\n');
    }
    out.text("# ");
    out.number(mesh.vn);
    out.text(" vertices, 0 vertices normals\n\n");
    // OBJ counts vertices from 1, in the order of the "v" lines above, so both loops must skip the
    // same vertices.
    const std::vector<unsigned long long> number = liveNumbers(mesh, 1);
    for (const NFace& f : mesh.face) {
        if (f.IsD())
            continue;
        out.put('f');
        for (int k = 0; k < 3; ++k) {
            out.put(' ');
            out.number(number[indexOf(mesh, f.cV(k))]);
        }
        out.put('\n');
    }
    out.text("# ");
    out.number(mesh.fn);
    out.text(" faces, 0 coords texture\n\n# End of File\n");
    return out.finish();
}

int writeOffText(const Nemra& mesh, const char* path, const char*) {
    NTextFile out(path);
    const bool faceColours = hasCornerColours(mesh);
    // The heading tells readers whether colours follow each position, so it hangs on the same flag
    // as the vertex loop below.
    out.text(mesh.fileColours ? "COFF\n" : "OFF\n");
    out.number(mesh.vn);
    out.put(' ');
    out.number(mesh.fn);
    // The third count is of edges, written as 0.
    out.text(" 0\n");
    for (const NVertex& v : mesh.vert) {
        if (v.IsD())
            continue;
        point(out, v.cP());
        if (mesh.fileColours)
            for (int k = 0; k < 4; ++k) {
                out.put(' ');
                out.number(int(v.cC()[k]));
            }
        out.put('\n');
    }
    // OFF counts vertices from 0, unlike OBJ.
    const std::vector<unsigned long long> number = liveNumbers(mesh, 0);
    // Goes by index, not by element, because the corner colours are found from the face's place in
    // the array.
    for (size_t i = 0; i < mesh.face.size(); ++i) {
        const NFace& f = mesh.face[i];
        if (f.IsD())
            continue;
        // The number of corners comes first in an OFF face.
        out.put('3');
        for (int k = 0; k < 3; ++k) {
            out.put(' ');
            out.number(number[indexOf(mesh, f.cV(k))]);
        }
        // An OFF face has one colour: its first corner's.
        if (faceColours)
            for (int k = 0; k < 3; ++k) {
                out.put(' ');
                // Face 2 takes entry 6, even when a face before it is deleted and was not written.
                out.number(int(mesh.cornerColours[3 * i][k]));
            }
        out.put('\n');
    }
    return out.finish();
}
