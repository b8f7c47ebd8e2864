// The scene's lights: a key and a fill light beside the headlight, so that
// faces at equal angles to the view differ in shade; the headlight alone as
// OpenGL's light 0 gives it; and back faces lit as the front.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "base/NStatus.h"
#include "scene/NRenderMode.h"
#include "scene/NViewPreset.h"
#include "test_scene_fixture.h"

namespace {

using SceneLights = SceneTest;

using Colour = std::array<int, 3>;

// The colours that cover at least a share of the lit pixels: a face's shade
// each, without the pixels of its edges.
std::vector<Colour> shadesOfFaces(const std::vector<unsigned char>& pixels, int lit) {
    std::map<Colour, int> count;
    for (size_t i = 0; i < pixels.size(); i += 4)
        if (pixels[i] || pixels[i + 1] || pixels[i + 2])
            ++count[Colour{pixels[i], pixels[i + 1], pixels[i + 2]}];
    std::vector<Colour> shades;
    for (const auto& [colour, n] : count)
        if (n * 20 >= lit)
            shades.push_back(colour);
    return shades;
}

// The mean of the lit pixels' green (red is mostly full): how bright.
double meanGreen(const std::vector<unsigned char>& pixels) {
    double sum = 0;
    int lit = 0;
    for (size_t i = 0; i < pixels.size(); i += 4)
        if (pixels[i] || pixels[i + 1] || pixels[i + 2]) {
            sum += pixels[i + 1];
            ++lit;
        }
    return lit ? sum / lit : 0;
}

} // namespace

TEST_F(SceneLights, TheVisibleFacesOfABoxDifferInShade) {
    ASSERT_EQ(open(cubeTriangles()), NStatusOk);
    struct Case {
        const char* what;
        int preset;
        float turnA, turnB;
        size_t faces; // seen, each its own shade
    };
    const Case cases[] = {
        {"Iso", ViewIso, 0, 0, 3},
        {"Top turned", ViewTop, 30, 40, 3},
        {"Front turned", ViewFront, -25, 35, 3},
        {"Top, head-on", ViewTop, 0, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        scene().showPresetView(c.preset);
        scene().move(c.turnA, c.turnB);
        frame();
        EXPECT_EQ(shadesOfFaces(m_oPixels, litPixels()).size(), c.faces);
    }
    // A face seen head-on keeps the headlight's full shade.
    EXPECT_EQ(pixel(100, 100), (std::array<int, 4>{255, 153, 0, 255}));

    // The headlight alone: the three faces of Iso, each at the same angle
    // to it, in one shade, diffuse cos 54.7 plus the ambient 0.2.
    scene().showPresetView(ViewIso);
    scene().setHeadlightOnly(true);
    frame();
    EXPECT_EQ(shadesOfFaces(m_oPixels, litPixels()), (std::vector<Colour>{{198, 99, 0}}));
    scene().setHeadlightOnly(false);
    frame();
    EXPECT_EQ(shadesOfFaces(m_oPixels, litPixels()).size(), 3u);
}

TEST_F(SceneLights, AnInsideOutBoxIsLitAsTheBoxTheRightWayRound) {
    const std::vector<Triangle> box = boxTriangles(1.0f, 0.6f, 0.4f);
    std::vector<double> brightness;
    for (const bool bothSides : {true, false})
        for (const auto& triangles : {box, reversed(box)}) {
            // The first pass is the scene as it starts.
            if (!bothSides)
                scene().setLightBothSides(false);
            ASSERT_EQ(open(triangles), NStatusOk);
            scene().showPresetView(ViewIso);
            frame();
            brightness.push_back(meanGreen(m_oPixels));
        }
    // Both sides lit (the start): the same picture's brightness.
    EXPECT_NEAR(brightness[1], brightness[0], brightness[0] / 100);
    // One side: the inside-out box shows its backs, by the ambient light
    // alone, far darker.
    EXPECT_NEAR(brightness[2], brightness[0], brightness[0] / 100);
    EXPECT_LT(brightness[3], brightness[2] / 2);
}
