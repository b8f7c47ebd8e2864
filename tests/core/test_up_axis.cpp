// The up axis: with +y up the preset views show the model's +y up on the
// screen (Front, Back, Left, Right, and Iso leaning), Top looks down onto
// +y, and Front faces the model's +z side; with +z up they are as before.
#include <gtest/gtest.h>

#include <cmath>

#include "base/NStatus.h"
#include "scene/NViewPreset.h"
#include "test_scene_fixture.h"

namespace {

// Where the rotation takes a model direction, in the view (x right, y up,
// z towards the eye).
vcg::Point3f seen(const vcg::Matrix44f& m, const vcg::Point3f& d) {
    return m * d;
}

bool near(const vcg::Point3f& a, const vcg::Point3f& b) {
    return (a - b).Norm() < 1e-5f;
}

} // namespace

TEST(UpAxis, ThePresetViewsStandAYUpModelUp) {
    using P = vcg::Point3f;
    const struct {
        int preset;
        P up;     // the model's direction seen up on the screen
        P toward; // the model's direction towards the eye
    } cases[] = {
        {ViewFront, P(0, 1, 0), P(0, 0, 1)}, {ViewBack, P(0, 1, 0), P(0, 0, -1)},
        {ViewLeft, P(0, 1, 0), P(-1, 0, 0)}, {ViewRight, P(0, 1, 0), P(1, 0, 0)},
        {ViewTop, P(0, 0, -1), P(0, 1, 0)},  {ViewBottom, P(0, 0, 1), P(0, -1, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.preset);
        const vcg::Matrix44f m = viewPresetRotation(c.preset, NUpY);
        EXPECT_TRUE(near(seen(m, c.up), P(0, 1, 0)));
        EXPECT_TRUE(near(seen(m, c.toward), P(0, 0, 1)));
        // +z up: exactly the views of before.
        EXPECT_EQ(viewPresetRotation(c.preset, NUpZ), viewPresetRotation(c.preset));
    }
    // Iso: from above, the model's up leaning up on the screen.
    const P isoUp = seen(viewPresetRotation(ViewIso, NUpY), P(0, 1, 0));
    EXPECT_GT(isoUp[1], 0.7f);
    EXPECT_GT(isoUp[2], 0.5f);
    EXPECT_EQ(upAxisFromName("y"), NUpY);
    EXPECT_EQ(upAxisFromName("z"), NUpZ);
    EXPECT_EQ(upAxisFromName("Y"), -1);
    EXPECT_EQ(upAxisFromName(nullptr), -1);
}

using SceneUpAxis = SceneTest;

// The scene shows the preset last shown again for the axis chosen, and
// Reset View is Top for it.
TEST_F(SceneUpAxis, TheViewShownIsShownAgainForTheUpAxis) {
    ASSERT_EQ(open(boxTriangles(1, 3, 1)), NStatusOk);
    scene().showPresetView(ViewFront);
    scene().move(20, 30);
    scene().setUpAxis(NUpY);
    EXPECT_EQ(scene().upAxis(), NUpY);
    EXPECT_EQ(scene().m_oObject.m_oOrientation, viewPresetRotation(ViewFront, NUpY));
    EXPECT_EQ(scene().m_oObject.m_oRot, vcg::Point3f(0, 0, 0));
    scene().resetView();
    EXPECT_EQ(scene().m_oObject.m_oOrientation, viewPresetRotation(ViewTop, NUpY));
    scene().setUpAxis(7);
    EXPECT_EQ(scene().upAxis(), NUpZ);
    EXPECT_EQ(scene().m_oObject.m_oOrientation, viewPresetRotation(ViewTop));
}
