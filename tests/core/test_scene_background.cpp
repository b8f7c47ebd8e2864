// The backgrounds: the picture is cleared to the one chosen, black at the
// start, the model drawn over it. (A transparent picture's alpha is the
// stencil's, drawn by drawScenePicture: nemra-cli's tests look at it.)
#include <gtest/gtest.h>

#include "base/NStatus.h"
#include "scene/NBackground.h"
#include "test_scene_fixture.h"

using SceneBackground = SceneTest;

TEST_F(SceneBackground, ThePictureIsClearedToTheBackgroundChosen) {
    ASSERT_EQ(open(cubeTriangles()), NStatusOk);
    EXPECT_EQ(scene().background(), NBackgroundBlack);
    const struct {
        int background;
        std::array<int, 4> corner;
    } cases[] = {
        {NBackgroundWhite, {255, 255, 255, 255}}, {NBackgroundGrey, {64, 64, 64, 255}},
        {NBackgroundTransparent, {0, 0, 0, 255}}, {NBackgroundBlack, {0, 0, 0, 255}},
        {NBackgroundCount, {0, 0, 0, 255}},       {-1, {0, 0, 0, 255}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.background);
        scene().setBackground(c.background);
        EXPECT_TRUE(scene().needsDisplay());
        frame();
        // The context's surface has no alpha of its own.
        const std::array<int, 4> corner = pixel(1, 1);
        EXPECT_EQ((std::array<int, 3>{corner[0], corner[1], corner[2]}),
                  (std::array<int, 3>{c.corner[0], c.corner[1], c.corner[2]}));
        EXPECT_GT(pixel(kWidth / 2, kHeight / 2)[0], 150);
    }
    for (int b = 0; b < NBackgroundCount; ++b) {
        NBackground back = NBackgroundCount;
        ASSERT_TRUE(backgroundFromKey(backgroundInfo(NBackground(b)).key, back));
        EXPECT_EQ(back, b);
    }
    NBackground unchanged = NBackgroundWhite;
    EXPECT_FALSE(backgroundFromKey("Black", unchanged));
    EXPECT_EQ(unchanged, NBackgroundWhite);
}
