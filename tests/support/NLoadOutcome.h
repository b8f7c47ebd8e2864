// What every load must leave behind, checked from the outside: the fuzz
// targets and the regression tests call it after NObject::load.
//
//  - a failed load (non-zero status): an empty mesh with the empty box and
//    no colours;
//  - a successful one: triangles over live, pairwise distinct vertices of the
//    mesh, consistent counts, finite and pairwise different positions, the
//    exact bounding box, no adjacency, and unit normals wherever the float
//    arithmetic of the normal steps can represent them; face colours, if
//    any, three for every face place.
#pragma once

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "mesh/Nemra.h"

namespace nemra_check {

inline bool isUnit(const vcg::Point3f& n) {
    return std::fabs(std::sqrt(double(n.SquaredNorm())) - 1.0) < 1e-4;
}

// A cross product whose squared length is far from overflow and underflow:
// normalising it must give a unit vector.
inline bool wellScaled(double squaredLength) {
    return squaredLength > 1e-30 && squaredLength < 1e30;
}

} // namespace nemra_check

// Returns an empty string when the mesh is what a load with this status must
// leave, else a description of the first fault found.
inline std::string loadOutcomeFault(const Nemra& m, int status) {
    using namespace nemra_check;
    std::ostringstream fault;
    const bool emptyBox =
        m.bbox.min == vcg::Point3f(1, 1, 1) && m.bbox.max == vcg::Point3f(-1, -1, -1);
    if (status != 0) {
        if (!m.vert.empty() || !m.face.empty() || m.vn != 0 || m.fn != 0 || !emptyBox ||
            m.hasFileColours())
            fault << "status " << status << " but the mesh is not empty (" << m.vert.size()
                  << " vertices, " << m.face.size() << " faces)";
        return fault.str();
    }
    if (!m.cornerColours.empty() && m.cornerColours.size() != 3 * m.face.size())
        return "the face colours do not match the faces";

    int liveVertices = 0;
    std::vector<std::tuple<float, float, float>> positions;
    vcg::Box3f box;
    for (const NVertex& v : m.vert) {
        if (v.IsD())
            continue;
        ++liveVertices;
        const vcg::Point3f& p = v.cP();
        if (!std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p[2]))
            return "a live vertex has a coordinate that is not finite";
        positions.emplace_back(p[0] + 0.0f, p[1] + 0.0f, p[2] + 0.0f); // -0 as 0
        box.Add(p);
    }
    if (liveVertices != m.vn)
        return "vn does not count the live vertices";
    std::sort(positions.begin(), positions.end());
    if (std::adjacent_find(positions.begin(), positions.end()) != positions.end())
        return "two live vertices share a position";
    if (liveVertices == 0 ? !emptyBox : !(box.min == m.bbox.min && box.max == m.bbox.max))
        return "bbox is not the box of the live vertices";

    // Per vertex: the sum of its faces' cross products in double, the sum of
    // their lengths, and whether a face's normal cannot be represented.
    const size_t nv = m.vert.size();
    std::vector<vcg::Point3d> sum(nv, vcg::Point3d(0, 0, 0));
    std::vector<double> lengths(nv, 0.0);
    std::vector<bool> used(nv, false), unrepresentable(nv, false);
    int liveFaces = 0;
    for (const NFace& f : m.face) {
        if (f.IsD())
            continue;
        ++liveFaces;
        size_t index[3];
        for (int j = 0; j < 3; ++j) {
            const NVertex* v = f.cV(j);
            if (v == nullptr || v < &m.vert.front() || v > &m.vert.back())
                return "a live face references a vertex outside the mesh";
            if (v->IsD())
                return "a live face references a deleted vertex";
            if (f.cFFp(j) != nullptr)
                return "face-face adjacency is set";
            index[j] = size_t(v - &m.vert.front());
        }
        if (index[0] == index[1] || index[1] == index[2] || index[0] == index[2])
            return "a live face uses one vertex twice";

        const vcg::Point3f c = (f.cP(1) - f.cP(0)) ^ (f.cP(2) - f.cP(0));
        const double sq = double(c[0]) * c[0] + double(c[1]) * c[1] + double(c[2]) * c[2];
        const bool representable = std::isfinite(sq) && wellScaled(sq);
        if (c == vcg::Point3f(0, 0, 0)) {
            if (!(f.cN() == vcg::Point3f(0, 0, 0)))
                return "a face of zero area has a normal that is not zero";
        } else if (representable) {
            const double cosine =
                (double(c[0]) * f.cN()[0] + double(c[1]) * f.cN()[1] + double(c[2]) * f.cN()[2]) /
                std::sqrt(sq);
            if (!isUnit(f.cN()) || cosine < 0.9999)
                return "a face normal is not the unit vector of its cross product";
        }
        for (size_t i : index) {
            used[i] = true;
            sum[i] += vcg::Point3d(c[0], c[1], c[2]);
            lengths[i] += std::sqrt(sq);
            if (!representable && !(c == vcg::Point3f(0, 0, 0)))
                unrepresentable[i] = true;
        }
    }
    if (liveFaces != m.fn)
        return "fn does not count the live faces";

    for (size_t i = 0; i < nv; ++i) {
        const NVertex& v = m.vert[i];
        if (v.IsD())
            continue;
        const vcg::Point3f& n = v.cN();
        if (!used[i]) {
            if (!(n == vcg::Point3f(0, 0, 0)))
                return "a vertex that no face uses has a normal";
            continue;
        }
        // Only a sum that float arithmetic holds well (no overflow, and not
        // cancelled to a rounding residue) must come back as a unit vector.
        const double len = sum[i].Norm();
        if (unrepresentable[i] || !wellScaled(len * len) || len < 1e-3 * lengths[i])
            continue;
        const double cosine = (sum[i][0] * n[0] + sum[i][1] * n[1] + sum[i][2] * n[2]) / len;
        if (!isUnit(n) || cosine < 0.999)
            return "a vertex normal is not the unit sum of its faces' normals";
    }
    return std::string();
}
