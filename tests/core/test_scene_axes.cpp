// The axes indicator: x red, y green, z blue from a point in the lower left
// corner, turned with the model, drawn only when shown.
#include <gtest/gtest.h>

#include "base/NStatus.h"
#include "scene/NViewPreset.h"
#include "test_scene_fixture.h"

namespace {

using SceneAxes = SceneTest;

struct AxisPixels {
    int red = 0, green = 0, blue = 0;
    // The mean offset of the red and green pixels from the square's middle.
    double redX = 0, greenY = 0;
};

} // namespace

TEST_F(SceneAxes, TheIndicatorShowsTheModelsAxesTurnedWithIt) {
    ASSERT_EQ(open(cubeTriangles(0.3f)), NStatusOk);
    const int side = kWidth / 4; // the square, within the view's quarter
    const auto count = [&] {
        AxisPixels p;
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) {
                const std::array<int, 4> c = pixel(x, y);
                if (c[0] == 255 && c[1] == 0 && c[2] == 0)
                    ++p.red, p.redX += x - side / 2;
                if (c[0] == 0 && c[1] == 255 && c[2] == 0)
                    ++p.green, p.greenY += y - side / 2;
                p.blue += c[0] == 0 && c[1] == 0 && c[2] == 255;
            }
        if (p.red)
            p.redX /= p.red;
        if (p.green)
            p.greenY /= p.green;
        return p;
    };
    // Off at the start: nothing in the corner.
    frame();
    AxisPixels p = count();
    EXPECT_EQ(p.red + p.green + p.blue, 0);

    scene().setShowAxes(true);
    EXPECT_TRUE(scene().needsDisplay());
    // Top: x to the right, y up, z towards the eye (a point, hidden).
    frame();
    p = count();
    EXPECT_GT(p.red, 20);
    EXPECT_GT(p.green, 20);
    EXPECT_GT(p.redX, 5);
    EXPECT_GT(p.greenY, 5);
    // Front: z up, y away from the eye.
    scene().showPresetView(ViewFront);
    frame();
    p = count();
    EXPECT_GT(p.red, 20);
    EXPECT_GT(p.blue, 20);
    EXPECT_LT(p.green, 4);
    // Turned half a turn about y: x to the left.
    scene().resetView();
    scene().move(0, 180);
    frame();
    p = count();
    EXPECT_LT(p.redX, -5);
    // The model's picture is not cut into: the middle is the cube's.
    EXPECT_GT(pixel(kWidth / 2, kHeight / 2)[0], 150);

    scene().setShowAxes(false);
    frame();
    p = count();
    EXPECT_EQ(p.red + p.green + p.blue, 0);
}
