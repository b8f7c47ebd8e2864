// The turn from the pixels, with a model that is not symmetric: a square
// plate at the back and a pin standing out of its middle toward the viewer.
// Each turn moves the plate to a side that only the right direction and the
// right order of the two rotations give (the drag's vertical movement turns
// about x, its horizontal one about y; the mesh is turned about y first,
// then about x). A symmetric model, such as the cube, looks the same either
// way.
//
// A turn also moves the clip planes with the turned mesh: a long bar turned
// end-on reaches far behind the planes it was framed with, lying across.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "base/NStatus.h"
#include "test_scene_fixture.h"

namespace {

std::vector<Triangle> plateAndPin() {
    std::vector<Triangle> model = boxTriangles({-1, -1, -1}, {1, 1, -0.8f});
    const std::vector<Triangle> pin = boxTriangles({-0.1f, -0.1f, -0.8f}, {0.1f, 0.1f, 1});
    model.insert(model.end(), pin.begin(), pin.end());
    return model;
}

// A bar 400 long along x, 4 thick, with a sign across its +x end: 4 deep
// (in x), 100 high, 20 wide. Lying across the view it is only 20 deep.
std::vector<Triangle> barWithSign() {
    std::vector<Triangle> model = boxTriangles({-200, -2, -2}, {196, 2, 2});
    const std::vector<Triangle> sign = boxTriangles({196, -50, -10}, {200, 50, 10});
    model.insert(model.end(), sign.begin(), sign.end());
    return model;
}

// Where the lit pixels are, from the middle of the picture: their mean
// offset and their extent along x and y (y up).
struct Spread {
    int count = 0;
    double meanX = 0, meanY = 0;
    int left = 0, right = 0, below = 0, above = 0;
};

} // namespace

class SceneTurn : public SceneTest {
protected:
    Spread spread() {
        Spread s;
        const int cx = kWidth / 2, cy = kHeight / 2;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const auto p = pixel(x, y);
                if (p[0] == 0 && p[1] == 0 && p[2] == 0)
                    continue;
                ++s.count;
                s.meanX += x - cx;
                s.meanY += y - cy;
                s.left = std::max(s.left, cx - x);
                s.right = std::max(s.right, x - cx);
                s.below = std::max(s.below, cy - y);
                s.above = std::max(s.above, y - cy);
            }
        if (s.count > 0) {
            s.meanX /= s.count;
            s.meanY /= s.count;
        }
        return s;
    }

    Spread turned(float a, float b) {
        EXPECT_EQ(open(plateAndPin()), NStatusOk);
        scene().m_oObject.m_oRot = vcg::Point3f(0, 0, 0);
        scene().move(a, b);
        frame();
        return spread();
    }
};

TEST_F(SceneTurn, HeadOnThePlateFillsThePictureEvenly) {
    const Spread s = turned(0, 0);
    ASSERT_GT(s.count, 1000);
    EXPECT_NEAR(s.meanX, 0, 1);
    EXPECT_NEAR(s.meanY, 0, 1);
}

// About y by a positive angle: the front (+z) goes right, the back left. The
// plate, at the back and most of the picture, lies left of the middle.
TEST_F(SceneTurn, APositiveTurnAboutYMovesTheFrontToTheRight) {
    const Spread s = turned(0, 40);
    ASSERT_GT(s.count, 500);
    EXPECT_LT(s.meanX, -5);
    EXPECT_NEAR(s.meanY, 0, 1);
}

// About x by a positive angle: the front goes down, the back (the plate) up.
TEST_F(SceneTurn, APositiveTurnAboutXMovesTheFrontDown) {
    const Spread s = turned(40, 0);
    ASSERT_GT(s.count, 500);
    EXPECT_GT(s.meanY, 5);
    EXPECT_NEAR(s.meanX, 0, 1);
}

// A quarter turn about each: the mesh is turned about y first, which lays
// the pin along +x and stands the plate on its edge at the left, then about
// x, which turns both about the pin's own line: the plate stays at the left,
// as tall above the middle as below. Turned about x first, the plate would
// end at the top; with the turns reversed, at the right.
TEST_F(SceneTurn, AQuarterTurnAboutBothStandsThePlateAtTheLeft) {
    const Spread s = turned(90, 90);
    ASSERT_GT(s.count, 200);
    EXPECT_LT(s.meanX, -10);
    EXPECT_NEAR(s.meanY, 0, 2);
    EXPECT_NEAR(s.above, s.below, 2);
}

// A quarter turn about y sends the bar's +x end, the sign, 200 behind its
// middle. Seen end-on, the bar hides behind its own near end and the sign
// stands out around it, as high and wide as its nearer face seen from
// there. Under the planes fitted to the bar lying across, the sign is
// beyond the far one and the picture holds the bar's end alone.
TEST_F(SceneTurn, ABarTurnedEndOnIsDrawnToItsFarEnd) {
    ASSERT_EQ(open(barWithSign()), NStatusOk);
    const float farLyingAcross = scene().m_oCamera.m_fFarDist;
    scene().move(0, 90);
    const float eyeToSign = scene().m_fFramedDistance + 196;
    ASSERT_GT(eyeToSign, farLyingAcross) << "the sign would be drawn all the same";
    frame();

    const Spread s = spread();
    ASSERT_GT(s.count, 0) << "nothing drawn";
    // Pixels per unit across, at the sign's distance.
    const float halfAngle = NCamera::kFieldOfViewDeg / 2 * 3.14159265f / 180;
    const float perUnit = kHeight / 2.0f / std::tan(halfAngle) / eyeToSign;
    EXPECT_NEAR(s.below + s.above + 1, 100 * perUnit, 2.0f);
    EXPECT_NEAR(s.left + s.right + 1, 20 * perUnit, 2.0f);
    EXPECT_NEAR(s.meanX, 0, 1);
    EXPECT_NEAR(s.meanY, 0, 1);
}
