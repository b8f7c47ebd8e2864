// A picture saved at a multiple of the view's size shows points and lines as
// wide as the view shows them, in the picture's larger pixels: twice the
// view's size covers four times the pixels in every mode, as the faces do.
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "base/NStatus.h"
#include "NScenePicture.h"
#include "scene/NRenderMode.h"
#include "test_scene_fixture.h"

namespace {

size_t drawnPixels(const NScenePicture& picture) {
    size_t n = 0;
    for (size_t i = 0; i < picture.rgba.size(); i += 4)
        n += picture.rgba[i] || picture.rgba[i + 1] || picture.rgba[i + 2];
    return n;
}

struct Case {
    const char* what;
    int mode;
    float pointSize; // 0: the automatic size
    bool problems;
};

} // namespace

class PictureScale : public SceneTest {};

TEST_F(PictureScale, PointsAndLinesGrowWithThePicture) {
    const Case cases[] = {
        {"wire", Wire, 0, false},
        {"box", Box, 0, false},
        {"points of an asked size", Points, 3, false},
        {"points of the automatic size", Points, 0, false},
        {"boundary edges over wire", Wire, 0, true},
    };
    // A sheet of two triangles: its rim is boundary edges.
    const std::vector<Triangle> sheet = {{{{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}}},
                                         {{{-1, -1, 0}, {1, 1, 0}, {-1, 1, 0}}}};
    for (const Case& c : cases) {
        ASSERT_EQ(open(c.problems ? sheet : sphereTriangles(12, 8)), NStatusOk) << c.what;
        scene().move(30, 20);
        ASSERT_EQ(scene().renderMeshMode(c.mode), NStatusOk) << c.what;
        scene().setPointSize(c.pointSize);
        scene().setMeshFactsWanted(c.problems);
        scene().setShowProblems(c.problems);
        if (c.problems) {
            // The worker has the facts once it no longer computes them.
            while (scene().isComputingMeshFacts())
                std::this_thread::yield();
            ASSERT_TRUE(scene().refreshMeshFacts()) << c.what;
            // Only the problems: the wire is drawn black.
            scene().m_oObject.m_oColor = vcg::Color4f(0, 0, 0, 1);
        }
        NScenePicture once, twice;
        std::string why;
        ASSERT_TRUE(drawScenePicture(scene(), kWidth, kHeight, false, once, why)) << why;
        ASSERT_TRUE(drawScenePicture(scene(), 2 * kWidth, 2 * kHeight, false, twice, why)) << why;
        const double ratio = double(drawnPixels(twice)) / double(drawnPixels(once));
        EXPECT_GT(drawnPixels(once), 50u) << c.what;
        EXPECT_GT(ratio, 3.4) << c.what;
        EXPECT_LT(ratio, 4.6) << c.what;
        EXPECT_EQ(scene().pixelScale(), 1.0f) << c.what << ": the view's scale again";
    }
}
