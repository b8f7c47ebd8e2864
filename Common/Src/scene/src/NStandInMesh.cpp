#include "scene/NStandInMesh.h"

#include <meshoptimizer.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

void putColour(unsigned char* at, const vcg::Color4b& c) {
    for (int i = 0; i < 4; ++i)
        at[i] = c[i];
}

} // namespace

bool copyStandInSource(const Nemra& mesh, NStandInSource& out, size_t faceStride,
                       const NCancel* cancel) {
    const size_t vertices = mesh.vert.size();
    // The indices are 32 bits wide: a larger mesh gets no stand-in.
    if (vertices > std::numeric_limits<std::uint32_t>::max())
        return false;
    faceStride = std::max<size_t>(faceStride, 1);
    const bool colours = mesh.hasFileColours();
    const bool corners = !mesh.cornerColours.empty();
    // The vertices the copied faces use, numbered in the order met.
    constexpr std::uint32_t kUnused = std::numeric_limits<std::uint32_t>::max();
    std::vector<std::uint32_t> number(vertices, kUnused);
    out = NStandInSource();
    out.indices.reserve(3 * (size_t(mesh.fn < 0 ? 0 : mesh.fn) / faceStride + 1));
    const NVertex* first = mesh.vert.data();
    size_t live = 0;
    for (size_t i = 0; i < mesh.face.size(); ++i) {
        if (stopAt(cancel, i))
            return false;
        const NFace& f = mesh.face[i];
        if (f.IsD() || live++ % faceStride != 0)
            continue;
        for (int j = 0; j < 3; ++j) {
            const auto v = static_cast<size_t>(f.cV(j) - first);
            if (number[v] == kUnused) {
                number[v] = static_cast<std::uint32_t>(out.positions.size() / 3);
                const vcg::Point3f& p = mesh.vert[v].cP();
                out.positions.insert(out.positions.end(), {p[0], p[1], p[2]});
                if (colours)
                    out.colours.resize(out.colours.size() + 4, 255);
                if (colours && !corners)
                    putColour(&out.colours[out.colours.size() - 4], mesh.vert[v].cC());
            }
            out.indices.push_back(number[v]);
            if (corners)
                putColour(&out.colours[4 * size_t(number[v])], mesh.cornerColours[3 * i + j]);
        }
    }
    return true;
}

NStandInMesh simplifyForStandIn(NStandInSource& source, size_t targetFaces) {
    NStandInMesh out;
    const size_t vertices = source.positions.size() / 3;
    // No bound on the error: the count is what the frame can afford. The
    // kept faces are written over the corners read, never ahead of them
    // (and whatever it writes names a vertex of the source).
    std::vector<std::uint32_t>& kept = source.indices;
    const size_t count =
        meshopt_simplifySloppy(kept.data(), kept.data(), kept.size(), source.positions.data(),
                               vertices, 3 * sizeof(float), 3 * targetFaces, 1.0f);
    kept.resize(count);
    kept.shrink_to_fit();

    // The vertices the kept faces use, numbered in the order met.
    constexpr std::uint32_t kUnused = std::numeric_limits<std::uint32_t>::max();
    std::vector<std::uint32_t> number(vertices, kUnused);
    const bool colours = !source.colours.empty();
    out.indices.reserve(count);
    for (const std::uint32_t v : kept) {
        if (number[v] == kUnused) {
            number[v] = static_cast<std::uint32_t>(out.positions.size() / 3);
            for (int c = 0; c < 3; ++c)
                out.positions.push_back(source.positions[3 * size_t(v) + c]);
            if (colours)
                for (int c = 0; c < 4; ++c)
                    out.colours.push_back(source.colours[4 * size_t(v) + c]);
        }
        out.indices.push_back(number[v]);
    }

    // Each face's cross product (twice its area along its normal) added to
    // its corners, then made unit.
    out.normals.assign(out.positions.size(), 0.0f);
    const float* p = out.positions.data();
    for (size_t f = 0; f + 2 < out.indices.size(); f += 3) {
        const std::uint32_t a = out.indices[f], b = out.indices[f + 1], c = out.indices[f + 2];
        const vcg::Point3f pa(p + 3 * a), pb(p + 3 * b), pc(p + 3 * c);
        const vcg::Point3f n = (pb - pa) ^ (pc - pa);
        for (const std::uint32_t v : {a, b, c})
            for (int k = 0; k < 3; ++k)
                out.normals[3 * size_t(v) + k] += n[k];
    }
    for (size_t v = 0; v < out.normals.size(); v += 3) {
        float* n = &out.normals[v];
        const float length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        if (length > 0)
            for (int k = 0; k < 3; ++k)
                n[k] /= length;
    }
    return out;
}
