// Saving as 3MF: the package holds one mesh object of the live vertices and
// faces, read by the project's own package reader and listed by unzip, and a
// failed save keeps the old file.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "3mf/N3mfModel.h"
#include "base/NStatus.h"
#include "scene/NObject.h"
#include "TestFiles.h"

namespace {

uint64_t fileSize(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 ? uint64_t(st.st_size) : 0;
}

// The entries of a zip archive as unzip lists them, one name a line.
std::string unzipListing(const std::string& path) {
    const std::string command = "unzip -Z1 '" + path + "' 2>&1";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::string out;
    char buffer[256];
    while (pipe && std::fgets(buffer, sizeof buffer, pipe.get()))
        out += buffer;
    return out;
}

} // namespace

TEST(ThreeMfSaving, ThePackageHoldsTheLiveVerticesAndFaces) {
    TempDir dir;
    // The cube as an OBJ of three vertices a facet: the merge leaves 28
    // deleted vertices, which the package must not hold.
    writeFile(dir.file("soup.obj"), objText(cubeTriangles()));
    NObject object;
    ASSERT_EQ(object.load(dir.file("soup.obj").c_str()), NStatusOk);
    ASSERT_EQ(object.save(dir.file("cube.3mf").c_str()), NStatusOk);
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"cube.3mf", "soup.obj"}));
    // A zip of the package's three parts, as any unzip reads it.
    EXPECT_EQ(unzipListing(dir.file("cube.3mf")),
              "[Content_Types].xml\n_rels/.rels\n3D/3dmodel.model\n");

    N3mfModel model;
    N3mfTotals totals;
    ASSERT_EQ(
        read3mfPackage(dir.file("cube.3mf").c_str(), fileSize(dir.file("cube.3mf")), model, totals),
        NStatusOk);
    ASSERT_EQ(model.build.size(), 1u);
    const N3mfObject& mesh = model.objects.at(model.build[0].objectId);
    ASSERT_TRUE(mesh.isMesh);
    ASSERT_EQ(mesh.positions.size(), 3u * 8);
    ASSERT_EQ(mesh.corners.size(), 3u * 12);
    // Each triangle has the corners of the mesh's face, in order.
    size_t k = 0;
    for (const NFace& f : object.m_oMesh.face) {
        if (f.IsD())
            continue;
        for (int j = 0; j < 3; ++j) {
            const float* p = &mesh.positions[3 * size_t(mesh.corners[3 * k + size_t(j)])];
            EXPECT_EQ(vcg::Point3f(p[0], p[1], p[2]), f.cP(j));
        }
        ++k;
    }
}

TEST(ThreeMfSaving, AFailedSaveLeavesNothingBehind) {
    TempDir dir;
    writeFile(dir.file("cube.stl"), binaryStl(cubeTriangles()));
    NObject object;
    ASSERT_EQ(object.load(dir.file("cube.stl").c_str()), NStatusOk);
    EXPECT_EQ(object.save(dir.file("no/such/folder/x.3mf").c_str()), NStatusNoFolder);
    ASSERT_EQ(mkdir(dir.file("folder.3mf").c_str(), 0755), 0);
    EXPECT_EQ(object.save(dir.file("folder.3mf").c_str()), NStatusIsDirectory);
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"cube.stl", "folder.3mf"}));
}

// A coloured file saved as 3MF keeps its colours, each corner its own: a
// face-coloured PLY's faces, a vertex-coloured PLY's vertices, and a 3MF's
// per-corner colours read back as they were (3MF was written without).
TEST(ThreeMfSaving, TheFilesColoursAreWrittenForEachCorner) {
    TempDir dir;
    const std::string header = "ply\nformat ascii 1.0\nelement vertex 4\nproperty float x\n"
                               "property float y\nproperty float z\n";
    writeFile(dir.file("faces.ply"), header +
                                         "element face 2\nproperty list uchar int vertex_indices\n"
                                         "property uchar red\nproperty uchar green\n"
                                         "property uchar blue\nend_header\n"
                                         "0 0 0\n1 0 0\n1 1 0\n0 1 0\n"
                                         "3 0 1 2 200 10 20\n3 0 2 3 30 40 250\n");
    writeFile(dir.file("vertices.ply"),
              header + "property uchar red\nproperty uchar green\nproperty uchar blue\n"
                       "element face 2\nproperty list uchar int vertex_indices\nend_header\n"
                       "0 0 0 255 0 0\n1 0 0 0 255 0\n1 1 0 0 0 255\n0 1 0 90 90 90\n"
                       "3 0 1 2\n3 0 2 3\n");
    // Each live face's corners: position and colour.
    const auto corners = [](const Nemra& m) {
        std::vector<std::vector<int>> out;
        for (size_t i = 0; i < m.face.size(); ++i)
            for (int j = 0; j < 3 && !m.face[i].IsD(); ++j) {
                const vcg::Color4b& c = m.cornerColours.at(3 * i + size_t(j));
                out.push_back({int(m.face[i].cP(j)[0]), int(m.face[i].cP(j)[1]), c[0], c[1], c[2]});
            }
        std::sort(out.begin(), out.end());
        return out;
    };
    const std::vector<std::vector<int>> faceColoured = {{0, 0, 30, 40, 250}, {0, 0, 200, 10, 20},
                                                        {0, 1, 30, 40, 250}, {1, 0, 200, 10, 20},
                                                        {1, 1, 30, 40, 250}, {1, 1, 200, 10, 20}};
    const std::vector<std::vector<int>> vertexColoured = {{0, 0, 255, 0, 0},  {0, 0, 255, 0, 0},
                                                          {0, 1, 90, 90, 90}, {1, 0, 0, 255, 0},
                                                          {1, 1, 0, 0, 255},  {1, 1, 0, 0, 255}};
    struct Case {
        const char* from;
        const std::vector<std::vector<int>>& want;
    };
    for (const Case& c : {Case{"faces.ply", faceColoured}, Case{"vertices.ply", vertexColoured}}) {
        SCOPED_TRACE(c.from);
        NObject object;
        ASSERT_EQ(object.load(dir.file(c.from).c_str()), NStatusOk);
        ASSERT_EQ(object.save(dir.file("c.3mf").c_str()), NStatusOk);
        NObject again;
        ASSERT_EQ(again.load(dir.file("c.3mf").c_str()), NStatusOk);
        ASSERT_TRUE(again.m_oMesh.hasFileColours());
        EXPECT_EQ(corners(again.m_oMesh), c.want);
        // And the 3MF so written, saved again as 3MF, keeps them.
        ASSERT_EQ(again.save(dir.file("d.3mf").c_str()), NStatusOk);
        NObject third;
        ASSERT_EQ(third.load(dir.file("d.3mf").c_str()), NStatusOk);
        ASSERT_TRUE(third.m_oMesh.hasFileColours());
        EXPECT_EQ(corners(third.m_oMesh), c.want);
    }
    // A mesh without colours is written without.
    writeFile(dir.file("plain.ply"), header +
                                         "element face 1\nproperty list uchar int vertex_indices\n"
                                         "end_header\n0 0 0\n1 0 0\n1 1 0\n0 1 0\n3 0 1 2\n");
    NObject plain;
    ASSERT_EQ(plain.load(dir.file("plain.ply").c_str()), NStatusOk);
    ASSERT_EQ(plain.save(dir.file("p.3mf").c_str()), NStatusOk);
    NObject back;
    ASSERT_EQ(back.load(dir.file("p.3mf").c_str()), NStatusOk);
    EXPECT_FALSE(back.m_oMesh.hasFileColours());
}
