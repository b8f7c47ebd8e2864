// The shortcuts of drawing keep the picture. Back faces are left out of Flat
// and Smooth only where that cannot change the picture: the check is tried on
// meshes closed and wound outwards and on each way of not being so, and the
// pictures of all five modes are compared with and without culling, from
// outside and from a near plane that cuts into the mesh. Large meshes are
// drawn in runs: compared with one draw of the same arrays.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/NStatus.h"
#include "facts/NClosedSurface.h"
#include "formats/NMeshLoad.h"
#include "scene/NObject.h"
#include "scene/NRenderMode.h"
#include "test_scene_fixture.h"

namespace {

std::vector<Triangle> cubeAt(float x, float h = 0.5f) {
    return boxTriangles({x - h, -h, -h}, {x + h, h, h});
}

std::vector<Triangle> withoutFirst(std::vector<Triangle> triangles, size_t n) {
    triangles.erase(triangles.begin(), triangles.begin() + long(n));
    return triangles;
}

struct Shape {
    const char* what;
    std::vector<Triangle> triangles;
    bool closedOutward;
};

std::vector<Shape> shapes() {
    std::vector<Triangle> oneFlipped = cubeTriangles();
    std::swap(oneFlipped[0][1], oneFlipped[0][2]);
    // The side that faces the eye at the start.
    const std::vector<Triangle> cube = cubeTriangles();
    const std::vector<Triangle> front(cube.begin() + 2, cube.begin() + 4);
    std::vector<Triangle> doubled = cubeTriangles();
    doubled.push_back(doubled[0]);
    return {
        {"cube", cubeTriangles(), true},
        {"sphere", sphereTriangles(24, 16), true},
        {"two cubes apart", joined(cubeAt(-1), cubeAt(1)), true},
        {"cube with two facets missing", withoutFirst(cubeTriangles(), 2), false},
        {"cube with one facet turned over", oneFlipped, false},
        {"cube with one facet twice", doubled, false},
        {"cube inside out", reversed(cubeTriangles()), false},
        {"two cubes, one inside out", joined(cubeAt(-1), reversed(cubeAt(1))), false},
        {"a hollow cube (inner wall inside out)",
         joined(cubeAt(0, 1.0f), reversed(cubeAt(0, 0.5f))), false},
        {"sheet with both sides", joined(front, reversed(front)), false},
    };
}

} // namespace

TEST(ClosedSurface, ClosedAndWoundOutwardsOnlyWhereEveryEdgePairsUpAndEveryPieceEnclosesVolume) {
    TempDir dir;
    for (const Shape& shape : shapes()) {
        const std::string path = dir.file("shape.stl");
        writeFile(path, binaryStl(shape.triangles));
        Nemra mesh;
        ASSERT_EQ(loadMesh(mesh, path.c_str()), NStatusOk) << shape.what;
        EXPECT_EQ(isClosedOutward(mesh), shape.closedOutward) << shape.what;
    }
    Nemra empty;
    EXPECT_FALSE(isClosedOutward(empty));
}

using DrawingShortcuts = SceneTest;

TEST_F(DrawingShortcuts, EveryModeDrawsTheSamePictureWithAndWithout) {
    struct Pose {
        const char* what;
        float turnA, turnB;
        bool outside; // the whole mesh beyond the near plane
    };
    // The zoom stops short of the near plane; the last pose puts the middle
    // of the box on the near plane directly, as a camera of another making
    // might.
    const Pose poses[] = {
        {"head-on", 0, 0, true},
        {"turned", 30, 40, true},
        {"near plane cutting in", 20, 35, false},
    };
    const int modes[] = {Box, Points, Wire, Flat, Smooth};
    // The lights change only what a face's pixels look like, not which face
    // is seen: the pictures are compared with the headlight alone and one
    // side lit (OpenGL's light 0 as it is), and with the scene's own lights.
    // With the sides of the boxes and the backs lit, more of the tie pixels
    // at an outline differ from the front face behind them in colour: the
    // same few pixels of the depth buffer's rounding, more of them seen.
    struct Lighting {
        const char* what;
        bool headlightOnly;
        int tiesPer; // lit pixels for each tie allowed
    };
    for (const Lighting lighting :
         {Lighting{"the headlight alone", true, 1000}, Lighting{"the scene's lights", false, 400}})
        for (const Shape& shape : shapes()) {
            scene().setHeadlightOnly(lighting.headlightOnly);
            scene().setLightBothSides(!lighting.headlightOnly);
            ASSERT_EQ(open(shape.triangles), NStatusOk) << shape.what;
            for (const Pose& pose : poses) {
                scene().m_oObject.m_oPos = vcg::Point3f(0, 0, 0);
                scene().m_oObject.m_oRot = vcg::Point3f(0, 0, 0);
                scene().move(pose.turnA, pose.turnB);
                if (!pose.outside)
                    scene().m_oObject.m_oPos[2] =
                        scene().m_oCamera.m_oEye[2] - scene().m_oCamera.m_fNearDist;
                for (int mode : modes) {
                    ASSERT_EQ(scene().renderMeshMode(mode), NStatusOk);
                    const std::string where = std::string(shape.what) + ", " + pose.what +
                                              ", mode " + std::to_string(mode) + ", " +
                                              lighting.what;
                    scene().m_oObject.m_bCullBackFaces = false;
                    frame();
                    EXPECT_FALSE(scene().m_oObject.culledBackFaces()) << where;
                    const std::vector<unsigned char> all = m_oPixels;
                    // The back faces alone: what shows where a back face is the
                    // nearest thing on the line of sight.
                    glCullFace(GL_FRONT);
                    glEnable(GL_CULL_FACE);
                    frame();
                    glDisable(GL_CULL_FACE);
                    glCullFace(GL_BACK);
                    const std::vector<unsigned char> backs = m_oPixels;
                    scene().m_oObject.m_bCullBackFaces = true;
                    frame();
                    const bool lit = mode == Flat || mode == Smooth;
                    const bool culled = lit && shape.closedOutward && pose.outside;
                    EXPECT_EQ(scene().m_oObject.culledBackFaces(), culled) << where;
                    EXPECT_FALSE(glIsEnabled(GL_CULL_FACE)) << where;
                    // The same picture, but for pixels at an outline where a
                    // back face came out nearer than the front face before it by
                    // the depth buffer's rounding: those now show the front face.
                    int ties = 0, other = 0;
                    for (size_t i = 0; i < all.size(); i += 4) {
                        if (std::equal(&all[i], &all[i] + 4, &m_oPixels[i]))
                            continue;
                        const bool tie = culled && std::equal(&all[i], &all[i] + 4, &backs[i]) &&
                                         (m_oPixels[i] || m_oPixels[i + 1] || m_oPixels[i + 2]);
                        ++(tie ? ties : other);
                    }
                    EXPECT_EQ(other, 0) << where;
                    EXPECT_LE(ties, litPixels() / lighting.tiesPer) << where;
                    // Something to compare (a flat sheet on the near plane is
                    // clipped away whole).
                    if (pose.outside || shape.closedOutward) {
                        EXPECT_GT(litPixels(), 0) << where;
                    }
                }
            }
        }
}

// Large meshes are drawn in runs of vertices: the picture must be that of
// one draw of the same arrays, in every mode with arrays of vertices.
TEST_F(DrawingShortcuts, ALargeMeshDrawnInRunsGivesThePictureOfOneDraw) {
    // About 60K facets: 180K vertices, more than one run, and 360K in Wire.
    ASSERT_EQ(open(sphereTriangles(200, 150)), NStatusOk);
    scene().move(20, 30);
    scene().m_oObject.m_bCullBackFaces = false;
    struct Case {
        int mode;
        GLenum primitive;
        int perFace;
    };
    for (const Case& c : {Case{Points, GL_POINTS, 3}, Case{Wire, GL_LINES, 6},
                          Case{Flat, GL_TRIANGLES, 3}, Case{Smooth, GL_TRIANGLES, 3}}) {
        ASSERT_EQ(scene().renderMeshMode(c.mode), NStatusOk);
        frame();
        const std::vector<unsigned char> runs = m_oPixels;

        // The same frame by hand, with one glDrawArrays.
        NObject& object = scene().m_oObject;
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glLoadIdentity();
        scene().m_oCamera.applyView();
        glPushMatrix();
        glColor4f(object.m_oColor[0], object.m_oColor[1], object.m_oColor[2], 1.0f);
        glTranslatef(object.m_oPos[0], object.m_oPos[1], object.m_oPos[2]);
        glRotatef(object.m_oRot[0], 1, 0, 0);
        glRotatef(object.m_oRot[1], 0, 1, 0);
        glRotatef(object.m_oRot[2], 0, 0, 1);
        const vcg::Point3f middle = object.m_oMesh.bbox.Center();
        glTranslatef(-middle[0], -middle[1], -middle[2]);
        const bool lit = c.primitive == GL_TRIANGLES;
        if (!lit)
            glDisable(GL_LIGHTING);
        glEnableClientState(GL_VERTEX_ARRAY);
        glVertexPointer(3, GL_FLOAT, 0, object.m_fVertexes.get());
        if (lit) {
            glEnableClientState(GL_NORMAL_ARRAY);
            glNormalPointer(GL_FLOAT, 0, object.m_fNormals.get());
        }
        glDrawArrays(c.primitive, 0, c.perFace * object.m_oMesh.fn);
        glDisableClientState(GL_NORMAL_ARRAY);
        glDisableClientState(GL_VERTEX_ARRAY);
        glEnable(GL_LIGHTING);
        glPopMatrix();
        readBack();
        ASSERT_GT(litPixels(), 0) << "mode " << c.mode;
        size_t differing = 0;
        for (size_t i = 0; i < runs.size(); ++i)
            differing += runs[i] != m_oPixels[i];
        EXPECT_EQ(differing, 0u) << "mode " << c.mode;
    }
}
