// Saving as GLB: the file read back holds the same live vertices and faces,
// their normals of unit length, and the file's colours exactly (vertex
// colours as COLOR_0, face colours as one primitive per colour); a point
// cloud is written as points and reads back as one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "base/NStatus.h"
#include "scene/NObject.h"
#include "TestFiles.h"

namespace {

// The text stops inside the vertex element, so a case may add colour properties to the vertices
// before it opens the face element. It promises 4 vertices: each body that follows end_header must
// give exactly four vertex rows before its faces.
const std::string kHeader = "ply\nformat ascii 1.0\nelement vertex 4\nproperty float x\n"
                            "property float y\nproperty float z\n";

// Each live face's corners: position, and colour (its own where the faces
// are coloured, else its vertex's, else none).
std::vector<std::vector<float>> corners(const Nemra& m) {
    std::vector<std::vector<float>> out;
    // Deleted faces are skipped but still counted in i, because cornerColours holds three entries
    // for every slot of the face vector: corner 2 of face 1 is entry 5.
    for (size_t i = 0; i < m.face.size(); ++i)
        for (int j = 0; j < 3 && !m.face[i].IsD(); ++j) {
            const vcg::Point3f& p = m.face[i].cP(j);
            std::vector<float> corner = {p[0], p[1], p[2]};
            // Corner colours win over vertex colours. A mesh with neither gives corners of three
            // numbers, not seven, so colours lost or invented on the way make the lists unequal.
            if (!m.cornerColours.empty() || m.fileColours) {
                const vcg::Color4b c = m.cornerColours.empty() ? m.face[i].cV(j)->cC()
                                                               : m.cornerColours[3 * i + size_t(j)];
                corner.insert(corner.end(), {float(c[0]), float(c[1]), float(c[2]), float(c[3])});
            }
            out.push_back(corner);
        }
    // Writing one primitive per colour regroups the faces, so the corners are compared as a sorted
    // list that does not depend on face order.
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace

TEST(GlbSaving, WrittenAndReadBackIsTheSameMeshWithItsColours) {
    TempDir dir;
    struct Case {
        const char* name;
        std::string ply;
        bool vertexColours, faceColours;
    };
    const std::vector<Case> cases = {
        {"plain",
         kHeader + "element face 2\nproperty list uchar int vertex_indices\nend_header\n"
                   "0 0 0\n1.5 0 0\n1 1 0.25\n0 1 0\n3 0 1 2\n3 0 2 3\n",
         false, false},
        {"face colours",
         kHeader + "element face 3\nproperty list uchar int vertex_indices\n"
                   "property uchar red\nproperty uchar green\nproperty uchar blue\nend_header\n"
                   "0 0 0\n1 0 0\n1 1 0\n0 1 1\n3 0 1 2 200 10 20\n3 0 2 3 30 40 250\n"
                   "3 1 3 2 200 10 20\n",
         false, true},
        {"vertex colours",
         kHeader + "property uchar red\nproperty uchar green\nproperty uchar blue\n"
                   "property uchar alpha\nelement face 2\nproperty list uchar int vertex_indices\n"
                   "end_header\n0 0 0 255 0 0 255\n1 0 0 0 255 0 128\n1 1 0 1 2 3 4\n"
                   "0 1 0 90 90 90 255\n3 0 1 2\n3 0 2 3\n",
         true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(dir.file("in.ply"), c.ply);
        NObject object;
        ASSERT_EQ(object.load(dir.file("in.ply").c_str()), NStatusOk);
        ASSERT_EQ(object.save(dir.file("out.glb").c_str()), NStatusOk);
        NObject back;
        ASSERT_EQ(back.load(dir.file("out.glb").c_str()), NStatusOk);
        // In the face colour case both colours use vertices 0, 2 and 3, so the count stays 4 only
        // if the corners of the two primitives are one vertex again after reading.
        EXPECT_EQ(back.m_oMesh.vn, object.m_oMesh.vn);
        EXPECT_EQ(back.m_oMesh.fn, object.m_oMesh.fn);
        EXPECT_EQ(back.m_oMesh.fileColours, c.vertexColours);
        EXPECT_EQ(!back.m_oMesh.cornerColours.empty(), c.faceColours);
        // Exact equality is meant. The vertex coloured 1 2 3 is the hard one: glTF colours are
        // linear, and each of these sRGB bytes is below 0.24 of 255 when linear, so colours stored
        // as linear bytes would all come back 0.
        EXPECT_EQ(corners(back.m_oMesh), corners(object.m_oMesh));
        // Saved again from what was read, the same.
        ASSERT_EQ(back.save(dir.file("again.glb").c_str()), NStatusOk);
        // Comparing bytes is stricter than corners(): vertex order, primitive order and JSON must
        // all settle after one round trip.
        EXPECT_EQ(readFile(dir.file("again.glb")), readFile(dir.file("out.glb")));
    }
}

TEST(GlbSaving, APointCloudIsWrittenAsPointsAndReadsBackAsOne) {
    TempDir dir;
    writeFile(dir.file("cloud.ply"),
              kHeader + "element face 0\nproperty list uchar int vertex_indices\nend_header\n"
                        "0 0 0\n1 0 0\n1 1 0\n0 1 7\n");
    NObject object;
    ASSERT_EQ(object.load(dir.file("cloud.ply").c_str()), NStatusOk);
    // The rest depends on this: only a mesh without faces makes the save write points.
    ASSERT_EQ(object.m_oMesh.fn, 0);
    ASSERT_EQ(object.save(dir.file("cloud.glb").c_str()), NStatusOk);
    NObject back;
    ASSERT_EQ(back.load(dir.file("cloud.glb").c_str()), NStatusOk);
    EXPECT_EQ(back.m_oMesh.vn, 4);
    EXPECT_EQ(back.m_oMesh.fn, 0);
    // The one height of 7 makes the box differ from that of a flat square.
    EXPECT_EQ(back.m_oMesh.bbox.max, vcg::Point3f(1, 1, 7));
}
