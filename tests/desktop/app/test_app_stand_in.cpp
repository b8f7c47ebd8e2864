// The stand-in in the viewer: a turn, a zoom and a pan each draw it while
// the view moves, and the settle timer then brings the full picture back
// with one more frame; a mesh that turns smoothly asks for no second frame.
#include <cmath>
#include <limits>

#include "AppTest.h"
#include "base/NStatus.h"

namespace {

// A wavy sheet of 2 * n * n faces.
std::vector<Triangle> wavySheet(int n) {
    auto at = [&](int i, int j) {
        const float x = float(i) / n, y = float(j) / n;
        return std::array<float, 3>{x, y, 0.1f * std::sin(12 * x) * std::cos(9 * y)};
    };
    std::vector<Triangle> out;
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            out.push_back(Triangle{{at(i, j), at(i + 1, j), at(i + 1, j + 1)}});
            out.push_back(Triangle{{at(i, j), at(i + 1, j + 1), at(i, j + 1)}});
        }
    return out;
}

} // namespace

TEST_F(AppTest, TheViewSettlesOnTheFullPictureAfterTheStandInWasDrawn) {
    runApp([&](AppSession& app) {
        NemraGLViewController& controller = app.controller;
        NWindow& scene = *controller.renderWindow();
        // The smallest stand-in, whatever the draw costs.
        scene.standIn().setFrameBudget(0.0);
        const std::string rows = binaryStl(wavySheet(80));
        const plat::Bytes bytes(rows.begin(), rows.end());
        ASSERT_EQ(controller.openMeshType("stl", &bytes), NStatusOk);
        // Its first frame is timed, and the worker started then.
        ASSERT_TRUE(waitFor([&] { return !controller.needsDisplay(); }));
        ASSERT_TRUE(waitFor([&] { return !scene.standIn().isMaking(); }));
        ASSERT_TRUE(scene.standIn().isReady());

        const std::vector<std::pair<const char*, std::function<void()>>> moves = {
            {"turn", [&] { controller.moveX(10, 5); }},
            {"zoom", [&] { controller.zoom(20); }},
            {"pan", [&] { controller.pan(3, 4); }},
        };
        for (const auto& [name, move] : moves) {
            SCOPED_TRACE(name);
            const unsigned long long frames = controller.framesPresented();
            move();
            EXPECT_TRUE(scene.isViewMoving());
            EXPECT_TRUE(controller.isSettling());
            ASSERT_TRUE(waitFor([&] { return controller.framesPresented() > frames; }));
            ASSERT_TRUE(waitFor([&] {
                return !controller.isSettling() && !controller.needsDisplay() &&
                       !controller.isFramePending();
            }));
            EXPECT_FALSE(scene.isViewMoving());
            EXPECT_FALSE(scene.drewStandIn());
            // The stand-in's frame and the full one.
            EXPECT_EQ(controller.framesPresented(), frames + 2);
        }

        // The cube draws within any budget worth the name: it settles with no
        // frame beyond the turn's.
        scene.standIn().setFrameBudget(NStandIn::kDefaultBudget);
        const std::string cube = binaryStl(cubeTriangles());
        const plat::Bytes cubeBytes(cube.begin(), cube.end());
        ASSERT_EQ(controller.openMeshType("stl", &cubeBytes), NStatusOk);
        ASSERT_TRUE(waitFor([&] { return !controller.needsDisplay(); }));
        EXPECT_FALSE(scene.standIn().isMaking());
        const unsigned long long frames = controller.framesPresented();
        controller.moveX(10, 5);
        ASSERT_TRUE(waitFor([&] {
            return !controller.isSettling() && !controller.needsDisplay() &&
                   !controller.isFramePending();
        }));
        EXPECT_EQ(controller.framesPresented(), frames + 1);
    });
}

TEST(SettleDelay, AsLongAsTheFullDrawTookWithinItsBounds) {
    using C = NemraGLViewController;
    const struct {
        double drawn, wait;
    } cases[] = {
        // Not timed yet: the longest wait.
        {-1.0, C::kSettleDelay},
        {std::numeric_limits<double>::quiet_NaN(), C::kSettleDelay},
        // A cheap draw waits for the moves of a frame or two all the same.
        {0.0, C::kShortestSettle},
        {0.001, C::kShortestSettle},
        {0.06, 0.06},
        {C::kSettleDelay, C::kSettleDelay},
        {1.5, C::kSettleDelay},
    };
    for (const auto& c : cases)
        EXPECT_EQ(C::settleDelayFor(c.drawn), c.wait) << c.drawn;
}
