// Points that show: a cloud's points as large as their share of the view,
// so that a sparse cloud fills its outline and a dense one draws single
// pixels; larger when zoomed in; a size asked for holds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "base/NStatus.h"
#include "scene/NRenderMode.h"
#include "test_scene_fixture.h"

namespace {

using ScenePoints = SceneTest;

// A cloud of n x n points on a unit square facing the eye, as an ASCII PLY.
std::string sheetCloud(int n) {
    std::string ply = "ply\nformat ascii 1.0\nelement vertex " + std::to_string(n * n) +
                      "\nproperty float x\nproperty float y\nproperty float z\nend_header\n";
    for (int i = 0; i < n * n; ++i)
        ply += std::to_string(float(i % n) / float(n - 1)) + " " +
               std::to_string(float(i / n) / float(n - 1)) + " 0\n";
    return ply;
}

} // namespace

// The width and height of the box around the lit pixels.
static std::pair<int, int> litExtent(const std::vector<unsigned char>& pixels) {
    int x0 = GLTest::kWidth, y0 = GLTest::kHeight, x1 = -1, y1 = -1;
    for (int y = 0; y < GLTest::kHeight; ++y)
        for (int x = 0; x < GLTest::kWidth; ++x) {
            const size_t i = 4 * (size_t(y) * GLTest::kWidth + size_t(x));
            if (pixels[i] || pixels[i + 1] || pixels[i + 2]) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
        }
    return {x1 - x0 + 1, y1 - y0 + 1};
}

TEST_F(ScenePoints, ACloudsPointsFillItsOutlineWhateverItsDensity) {
    // The outline: the framed square, measured from the pixels of the
    // densest cloud, whose single-pixel points leave no gap at this size.
    struct Case {
        int side;         // points along each side
        double minFilled; // share of the outline's pixels lit
        float minSize, maxSize;
    };
    const Case cases[] = {{400, 0.6, 1, 1}, {20, 0.6, 11, 12}, {45, 0.6, 4, 6}};
    int outline = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.side);
        const std::string path = m_oDir.file("cloud" + std::to_string(c.side) + ".ply");
        writeFile(path, sheetCloud(c.side));
        ASSERT_EQ(scene().openMesh(path.c_str()), NStatusOk);
        ASSERT_EQ(scene().m_oObject.m_eRenderMode, Points);
        frame();
        if (outline == 0) {
            const auto [width, height] = litExtent(m_oPixels);
            ASSERT_GT(width, kWidth / 2);
            outline = width * height;
        }
        EXPECT_GE(litPixels(), c.minFilled * outline) << litPixels() << " of " << outline;
        EXPECT_GE(scene().pointSize(), c.minSize);
        EXPECT_LE(scene().pointSize(), c.maxSize);
    }
    // Zoomed in, a point covers more pixels; asked for, a size holds.
    const float framed = scene().pointSize();
    scene().zoom(150);
    EXPECT_GT(scene().pointSize(), framed);
    for (const float asked : {3.0f, 1.0f, 20.0f}) {
        scene().setPointSize(asked);
        EXPECT_EQ(scene().pointSize(), asked);
    }
    // Within what may be asked; 0 and what is not a size: chosen again.
    scene().setPointSize(500);
    EXPECT_EQ(scene().pointSize(), 20.0f);
    scene().setPointSize(0.25f);
    EXPECT_EQ(scene().pointSize(), 1.0f);
    scene().setPointSize(std::nanf(""));
    EXPECT_EQ(scene().pointSizeAsked(), 0.0f);
}

// A mesh's corners in Points: single pixels for a dense mesh, as before,
// larger for a few corners.
TEST_F(ScenePoints, AMeshInPointsGetsPointsForItsVertexCount) {
    ASSERT_EQ(open(cubeTriangles()), NStatusOk);
    ASSERT_EQ(scene().renderMeshMode(Points), NStatusOk);
    EXPECT_EQ(scene().pointSize(), 12.0f);
    frame();
    // Eight corners of 12 x 12 pixels, some hidden behind the front face's.
    EXPECT_GE(litPixels(), 4 * 12 * 12);
    EXPECT_LE(litPixels(), 8 * 12 * 12);
}
