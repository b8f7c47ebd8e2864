// The ways of looking at the mesh: the preset views, Reset View, pan, the
// orthographic projection, the edges drawn over the faces and the light on
// both sides, each seen in the picture.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/NStatus.h"
#include "scene/NRenderMode.h"
#include "scene/NViewPreset.h"
#include "test_scene_fixture.h"

namespace {

// Three bars from one corner along x, y and z, together 1 x 2 x 3: seen
// along any axis they leave one quarter of their outline empty, the one
// towards the two axes seen (high x and high y from the top).
std::vector<Triangle> cornerBars() {
    std::vector<Triangle> out;
    for (const auto& hi : {std::array<float, 3>{1, 1, 1.5f}, std::array<float, 3>{0.5f, 2, 1.5f},
                           std::array<float, 3>{0.5f, 1, 3}}) {
        const std::vector<Triangle> bar = boxTriangles({0, 0, 0}, hi);
        out.insert(out.end(), bar.begin(), bar.end());
    }
    return out;
}

enum Quarter { TopLeft, TopRight, BottomLeft, BottomRight };

struct Outline {
    int x0 = 1 << 20, y0 = 1 << 20, x1 = -1, y1 = -1;
    int width() const { return x1 - x0 + 1; }
    int height() const { return y1 - y0 + 1; }
};

bool lit(const std::array<int, 4>& p) {
    return p[0] || p[1] || p[2];
}

} // namespace

class SceneViews : public SceneTest {
protected:
    Outline outline() const {
        Outline o;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                if (lit(pixel(x, y))) {
                    o.x0 = std::min(o.x0, x);
                    o.x1 = std::max(o.x1, x);
                    o.y0 = std::min(o.y0, y);
                    o.y1 = std::max(o.y1, y);
                }
        return o;
    }

    // Whether the middle of the quarter of the outline, split where the
    // middle of the mesh is seen, is lit.
    bool quarterLit(const Outline& o, Quarter q) const {
        const int cx = kWidth / 2, cy = kHeight / 2;
        const bool left = q == TopLeft || q == BottomLeft;
        const bool top = q == TopLeft || q == TopRight;
        return lit(pixel(left ? (o.x0 + cx) / 2 : (cx + o.x1) / 2,
                         top ? (cy + o.y1) / 2 : (o.y0 + cy) / 2));
    }
};

TEST_F(SceneViews, EachPresetShowsTheSidesItNamesTheRightWayUp) {
    struct Case {
        const char* name;
        int preset;
        float dragX, dragY; // a drag after the preset, in degrees
        float widthOverHeight;
        Quarter empty;
    };
    const Case cases[] = {
        {"top", ViewTop, 0, 0, 1.0f / 2, TopRight},
        {"bottom", ViewBottom, 0, 0, 1.0f / 2, BottomRight},
        {"front", ViewFront, 0, 0, 1.0f / 3, TopRight},
        {"back", ViewBack, 0, 0, 1.0f / 3, TopLeft},
        {"left", ViewLeft, 0, 0, 2.0f / 3, TopLeft},
        {"right", ViewRight, 0, 0, 2.0f / 3, TopRight},
        // A drag to the right turns the model about the screen's vertical:
        // from the front, its left side comes round.
        {"front, then a quarter turn to the right", ViewFront, 0, 90, 2.0f / 3, TopLeft},
    };
    ASSERT_EQ(open(cornerBars()), NStatusOk);
    for (const Case& c : cases)
        for (bool ortho : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (ortho ? ", orthographic" : ", perspective"));
            scene().setOrthographic(ortho);
            scene().showPresetView(c.preset);
            scene().move(c.dragX, c.dragY);
            frame();
            const Outline o = outline();
            ASSERT_GT(o.width(), 0);
            // The outline's proportions, exact without perspective.
            if (ortho) {
                EXPECT_NEAR(float(o.width()) / o.height(), c.widthOverHeight, 0.03f);
            }
            for (Quarter q : {TopLeft, TopRight, BottomLeft, BottomRight})
                EXPECT_EQ(quarterLit(o, q), q != c.empty) << "quarter " << q;
            // Framed as the start view is: the box, which the bars' outline
            // fills without perspective, in most of the picture, none cut.
            const float fill = float(std::max(o.width(), o.height())) / kHeight;
            EXPECT_GE(fill, ortho ? 0.70f : 0.5f);
            EXPECT_LE(fill, 0.90f);
        }
}

TEST_F(SceneViews, IsoShowsTopFrontAndRightAtOnce) {
    ASSERT_EQ(open(boxTriangles({0, 0, 0}, {1, 2, 3})), NStatusOk);
    scene().showPresetView(ViewIso);
    frame();
    // Three faces at one angle to the light: one shade, and the outline of a
    // box seen corner-on is taller than wide with +z up.
    const Outline o = outline();
    EXPECT_GT(o.height(), o.width());
    EXPECT_EQ(pixel(100, 100), pixel(100, (100 + o.y1) / 2));
    // The top face lies above the middle: the pixel above it is lit, the
    // corner of the outline beside it is not.
    EXPECT_FALSE(lit(pixel(o.x0 + 1, o.y1 - 1)));
}

TEST_F(SceneViews, ResetViewGivesTheStartPictureExactly) {
    ASSERT_EQ(open(cornerBars()), NStatusOk);
    frame();
    const std::vector<unsigned char> start = m_oPixels;
    scene().move(30, -45);
    scene().zoom(120);
    scene().pan(17, -9);
    scene().showPresetView(ViewIso);
    scene().move(10, 10);
    scene().zoom(-700);
    scene().pan(-3, 40);
    frame();
    ASSERT_NE(m_oPixels, start);
    scene().resetView();
    frame();
    EXPECT_EQ(m_oPixels, start);
}

TEST_F(SceneViews, PanMovesTheModelWithTheCursor) {
    // A sheet facing the eye: its outline moves as its middle does.
    const std::vector<Triangle> sheet = {Triangle{{{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}}},
                                         Triangle{{{-1, -1, 0}, {1, 1, 0}, {-1, 1, 0}}}};
    ASSERT_EQ(open(sheet), NStatusOk);
    for (bool ortho : {false, true}) {
        SCOPED_TRACE(ortho ? "orthographic" : "perspective");
        scene().setOrthographic(ortho);
        scene().resetView();
        scene().zoom(-100);
        frame();
        const Outline before = outline();
        scene().pan(30, -20);
        frame();
        const Outline after = outline();
        EXPECT_NEAR(after.x0 - before.x0, 30, 1);
        EXPECT_NEAR(after.x1 - before.x1, 30, 1);
        EXPECT_NEAR(after.y0 - before.y0, -20, 1);
        EXPECT_NEAR(after.y1 - before.y1, -20, 1);
    }
}

TEST_F(SceneViews, OrthographicShowsTheBackEdgesOnTheFrontOnes) {
    ASSERT_EQ(open(cubeTriangles()), NStatusOk);
    ASSERT_EQ(scene().renderMeshMode(Box), NStatusOk);
    frame();
    const Outline perspective = outline();
    const int perspectiveLit = litPixels();
    scene().setOrthographic(true);
    EXPECT_TRUE(scene().isOrthographic());
    frame();
    // One square as large as the perspective's front face, instead of two.
    const Outline ortho = outline();
    EXPECT_NEAR(ortho.width(), perspective.width(), 2);
    EXPECT_NEAR(ortho.height(), perspective.height(), 2);
    EXPECT_LT(litPixels(), perspectiveLit * 2 / 3);
    // The zoom still brings it closer.
    scene().zoom(40);
    frame();
    EXPECT_GT(outline().width(), ortho.width() * 21 / 20);
}

TEST_F(SceneViews, EdgesLieOverTheFacesWithoutFighting) {
    // A tilted sheet and a turned cube: every pixel the lines alone light is
    // the edges' grey over the faces, none the faces' orange.
    const std::vector<Triangle> sheet = {Triangle{{{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}}},
                                         Triangle{{{-1, -1, 0}, {1, 1, 0}, {-1, 1, 0}}}};
    struct Case {
        const char* name;
        std::vector<Triangle> mesh;
        int mode;
    };
    const std::array<int, 4> grey{38, 38, 38, 255};
    for (const Case& c :
         {Case{"sheet in Flat", sheet, Flat}, Case{"sheet in Smooth", sheet, Smooth},
          Case{"cube front in Flat", cubeTriangles(), Flat}}) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(open(c.mesh), NStatusOk);
        scene().resetView();
        if (c.mesh.size() == 2)
            scene().move(70, 25);
        ASSERT_EQ(scene().setShowEdges(false), NStatusOk);
        ASSERT_EQ(scene().renderMeshMode(Wire), NStatusOk);
        frame();
        const std::vector<unsigned char> lines = m_oPixels;
        ASSERT_EQ(scene().renderMeshMode(c.mode), NStatusOk);
        ASSERT_EQ(scene().setShowEdges(true), NStatusOk);
        frame();
        int onLines = 0, greyOnLines = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const size_t i = 4 * (size_t(y) * kWidth + x);
                if (!(lines[i] || lines[i + 1] || lines[i + 2]))
                    continue;
                ++onLines;
                greyOnLines += pixel(x, y) == grey;
            }
        ASSERT_GT(onLines, 100);
        if (c.mesh.size() == 2) {
            EXPECT_EQ(greyOnLines, onLines);
        } else {
            // The front face's outline and diagonal, 160 pixels each; the
            // back edges, seen through in Wire, are hidden here.
            EXPECT_GE(greyOnLines, 5 * 155);
        }
        // The faces are still there, and the edges go with the mode.
        EXPECT_GT(litPixels(), onLines * 3);
        ASSERT_EQ(scene().renderMeshMode(Wire), NStatusOk);
        frame();
        EXPECT_EQ(m_oPixels, lines);
    }
}

TEST_F(SceneViews, LightBothSidesLightsTheBackOfAnOpenSurface) {
    const std::vector<Triangle> sheet = {Triangle{{{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}}},
                                         Triangle{{{-1, -1, 0}, {1, 1, 0}, {-1, 1, 0}}}};
    ASSERT_EQ(open(sheet), NStatusOk);
    // From the start a back face is lit as the front.
    EXPECT_TRUE(scene().lightsBothSides());
    frame();
    const auto front = pixel(100, 100);
    scene().move(0, 180); // its back towards the eye
    frame();
    EXPECT_EQ(pixel(100, 100), front);
    scene().setLightBothSides(false);
    frame();
    // One-sided: only the ambient share of the orange.
    EXPECT_LT(pixel(100, 100)[0], 80);
    EXPECT_GT(pixel(100, 100)[0], 0);
    scene().setLightBothSides(true);
    frame();
    EXPECT_EQ(pixel(100, 100), front);
}
