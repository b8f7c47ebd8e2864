// A mesh loaded away from the scene (as on a worker thread) and handed over
// whole: the scene shows it as if it had opened the file itself, keeps its
// turn and zoom, and a failed load leaves it as openMesh would.
#include <optional>
#include <thread>

#include "base/NStatus.h"
#include "formats/NMeshLoad.h"
#include "test_scene_fixture.h"

TEST_F(SceneTest, AMeshLoadedOnAnotherThreadIsShownAsOpenMeshShowsIt) {
    const std::string path = m_oDir.file("box.stl");
    writeFile(path, binaryStl(boxTriangles({-1, -2, -3}, {1, 2, 3})));

    Nemra loaded;
    int status = -1;
    std::thread worker([&] { status = loadMesh(loaded, path.c_str()); });
    worker.join();
    ASSERT_EQ(status, NStatusOk);
    ASSERT_EQ(loaded.fn, 12);

    NWindow reference;
    ASSERT_EQ(reference.openMesh(path.c_str()), NStatusOk);
    ASSERT_EQ(open(cubeTriangles(1.0f)), NStatusOk);
    ASSERT_EQ(scene().openLoadedMesh(loaded, status), NStatusOk);

    EXPECT_EQ(scene().m_oObject.m_oMesh.fn, 12);
    EXPECT_EQ(scene().m_oObject.m_oMesh.vn, 8);
    EXPECT_EQ(scene().m_oObject.m_eRenderMode, Flat);
    EXPECT_FLOAT_EQ(scene().m_fScale, reference.m_fScale);
    EXPECT_EQ(scene().m_oCamera.m_oEye, reference.m_oCamera.m_oEye);
    // The caller now holds the scene's previous mesh, the cube.
    EXPECT_EQ(loaded.fn, 12);
    EXPECT_FLOAT_EQ(loaded.bbox.DimZ(), 2.0f);
    // Each face still refers to vertices of the scene's own mesh.
    const Nemra& shown = scene().m_oObject.m_oMesh;
    for (const NFace& f : shown.face)
        for (int k = 0; k < 3; ++k) {
            EXPECT_GE(f.cV(k), &shown.vert.front());
            EXPECT_LE(f.cV(k), &shown.vert.back());
        }
    frame();
    EXPECT_GT(litPixels(), 0);
}

TEST_F(SceneTest, AHandedOverMeshKeepsTheTurnAndZoomOfTheScene) {
    ASSERT_EQ(open(cubeTriangles(1.0f)), NStatusOk);
    scene().move(30, 40);
    scene().zoom(10);
    const vcg::Point3f pos = scene().m_oObject.m_oPos;
    const vcg::Point3f rot = scene().m_oObject.m_oRot;

    const std::string path = m_oDir.file("again.stl");
    writeFile(path, binaryStl(cubeTriangles(1.0f)));
    Nemra loaded;
    ASSERT_EQ(scene().openLoadedMesh(loaded, loadMesh(loaded, path.c_str())), NStatusOk);
    EXPECT_EQ(scene().m_oObject.m_oPos, pos);
    EXPECT_EQ(scene().m_oObject.m_oRot, rot);
}

TEST_F(SceneTest, AFailedLoadHandedOverEmptiesTheSceneAsOpenMeshDoes) {
    const std::string path = m_oDir.file("broken.stl");
    writeFile(path, "solid x\nfacet normal 0 0 1\nouter loop\nvertex 0 0\n");
    ASSERT_EQ(open(cubeTriangles(1.0f)), NStatusOk);

    Nemra loaded;
    const int status = loadMesh(loaded, path.c_str());
    ASSERT_NE(status, NStatusOk);
    EXPECT_EQ(loaded.fn, 0);
    EXPECT_EQ(scene().openLoadedMesh(loaded, status), status);
    EXPECT_EQ(scene().m_oObject.m_oMesh.fn, 0);
    EXPECT_EQ(scene().m_oObject.m_oMesh.vn, 0);
}

// The arrays of a handed-over mesh are built once: in the mode asked for (a
// reload keeps its own), else in Flat, or Points for a point cloud. A reload
// in Smooth once built Flat's arrays first and then its own.
TEST_F(SceneTest, AHandedOverMeshHasItsArraysBuiltOnceInTheModeAskedFor) {
    const std::string box = m_oDir.file("box.stl");
    writeFile(box, binaryStl(boxTriangles({0, 0, 0}, {1, 2, 3})));
    const std::string cloud = m_oDir.file("cloud.ply");
    writeFile(cloud, "ply\nformat ascii 1.0\nelement vertex 3\nproperty float x\n"
                     "property float y\nproperty float z\nend_header\n0 0 0\n1 0 0\n0 1 0\n");
    const struct {
        const char* what;
        const std::string& path;
        std::optional<int> mode;
        int shown;
    } cases[] = {
        {"a mesh, no mode asked", box, std::nullopt, Flat},
        {"a point cloud, no mode asked", cloud, std::nullopt, Points},
        {"a mesh in Smooth", box, int(Smooth), Smooth},
        {"a mesh in Wire", box, int(Wire), Wire},
        {"a mesh in Box", box, int(Box), Box},
        {"a point cloud kept in Flat", cloud, int(Flat), Flat},
    };
    ASSERT_EQ(open(cubeTriangles(1.0f)), NStatusOk);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(scene().renderMeshMode(Smooth), NStatusOk);
        Nemra loaded;
        ASSERT_EQ(loadMesh(loaded, c.path.c_str()), NStatusOk);
        const size_t before = scene().m_oObject.arrayBuilds();
        ASSERT_EQ(scene().openLoadedMesh(loaded, NStatusOk, c.mode), NStatusOk);
        EXPECT_EQ(scene().m_oObject.arrayBuilds(), before + 1);
        EXPECT_EQ(scene().renderMode(), c.shown);
    }
}
