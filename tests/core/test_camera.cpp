// The camera: intrinsics filled for a view size, the projection and view
// matrices it leaves on the offscreen context, and its guards.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <array>

#include "GLFixture.h"
#include "scene/NCamera.h"

namespace {

// tan 22.5 degrees as the library computes it, rounded to float.
const float kHalfHeight = static_cast<float>(0.4142135751758648);

using Matrix = std::array<float, 16>;

// Needs a current OpenGL context. OpenGL returns the sixteen values column by column, so element i
// is row i % 4 of column i / 4.
Matrix currentMatrix(GLenum which) {
    Matrix m;
    glGetFloatv(which, m.data());
    return m;
}

// The column-major matrix glFrustum builds for a symmetric frustum.
Matrix symmetricFrustum(float halfWidth, float halfHeight, float n, float f) {
    // Elements not set below stay zero, among them 8 and 9, which would hold the sideways shift of
    // an off-centre frustum.
    Matrix m{};
    // The general term 2n / (right - left) becomes n / halfWidth when right is halfWidth and left
    // its negative.
    m[0] = n / halfWidth;
    m[5] = n / halfHeight;
    // With n = 1 and f = 1000 this is -1001 / 999, about -1.002, and element 14 is -2000 / 999,
    // about -2.002.
    m[10] = -(f + n) / (f - n);
    m[11] = -1;
    m[14] = -2 * f * n / (f - n);
    return m;
}

// The tolerance is absolute; passing 0 asks for equal values.
void expectMatrixNear(const Matrix& actual, const Matrix& expected, float tolerance) {
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(actual[i], expected[i], tolerance) << "element " << i;
}

// The point p in eye coordinates under the column-major matrix m.
std::array<float, 3> transformPoint(const Matrix& m, float x, float y, float z) {
    // The fourth coordinate is left out, which is right for view matrices, whose bottom row is 0 0
    // 0 1, but not for a projection.
    return {m[0] * x + m[4] * y + m[8] * z + m[12], m[1] * x + m[5] * y + m[9] * z + m[13],
            m[2] * x + m[6] * y + m[10] * z + m[14]};
}

} // namespace

// Needs no OpenGL context, so it is a plain test. The zero viewport and pixel size matter: they
// are the state a camera is in until it is given a usable size.
TEST(Camera, StartsWithTheDefaultPoseAndEmptyIntrinsics) {
    NCamera camera;
    EXPECT_EQ(camera.m_fNearDist, 1.0f);
    EXPECT_EQ(camera.m_fFarDist, 1000.0f);
    EXPECT_EQ(camera.m_oEye, vcg::Point3f(0, 0, 1));
    EXPECT_EQ(camera.m_oCenter, vcg::Point3f(0, 0, 0));
    EXPECT_EQ(camera.m_oUp, vcg::Point3f(0, 1, 0));

    const vcg::Camera<float>& in = camera.m_oShot.Intrinsics;
    EXPECT_EQ(in.FocalMm, 0.0f);
    EXPECT_EQ(in.ViewportPx, vcg::Point2i(0, 0));
    EXPECT_EQ(in.PixelSizeMm, vcg::Point2f(0, 0));
    EXPECT_EQ(in.CenterPx, vcg::Point2f(0, 0));
    EXPECT_EQ(in.DistorCenterPx, vcg::Point2f(0, 0));
    for (float k : in.k)
        EXPECT_EQ(k, 0.0f);
    EXPECT_EQ(in.cameraType, 0);

    const vcg::Matrix44f rot = camera.m_oShot.Extrinsics.Rot();
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(rot[r][c], r == c ? 1.0f : 0.0f);
    EXPECT_EQ(camera.m_oShot.Extrinsics.Tra(), vcg::Point3f(0, 0, 0));
}

// GoogleTest builds a new fixture object for each test, so every test starts with a default
// camera.
class CameraGL : public GLTest {
protected:
    NCamera m_oCamera;
};

TEST_F(CameraGL, SquareViewGivesA45DegreeFrustum) {
    m_oCamera.setViewport(vcg::Point2i(200, 200));
    const vcg::Camera<float>& in = m_oCamera.m_oShot.Intrinsics;
    EXPECT_EQ(in.cameraType, 0);
    EXPECT_EQ(in.ViewportPx, vcg::Point2i(200, 200));
    EXPECT_FLOAT_EQ(in.CenterPx[0], 100.0f);
    EXPECT_FLOAT_EQ(in.CenterPx[1], 100.0f);
    // The view's full height at distance 1 is 2 * 0.41421357 = 0.82842714; divided by 200 pixels
    // it gives this size.
    EXPECT_FLOAT_EQ(in.PixelSizeMm[0], 0.0041421358f);
    EXPECT_FLOAT_EQ(in.PixelSizeMm[1], 0.0041421358f);
    EXPECT_EQ(in.FocalMm, 1.0f);

    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 200);
    EXPECT_EQ(viewport[3], 200);

    m_oCamera.applyProjection();
    // Code that follows expects to work on the modelview matrix, so the projection mode must not
    // be left selected.
    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(mode, GL_MODELVIEW);
    expectMatrixNear(currentMatrix(GL_PROJECTION_MATRIX),
                     symmetricFrustum(kHalfHeight, kHalfHeight, 1, 1000), 1e-5f);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// The height fixes the angle and the width follows: at 800 x 400 a pixel is 0.82842714 / 400 =
// 0.00207107, and 400 pixels on either side of the centre give a half width of 0.828427, twice the
// half height.
TEST_F(CameraGL, WideViewGivesAFrustumTwiceAsWideAsHigh) {
    m_oCamera.setViewport(vcg::Point2i(800, 400));
    const vcg::Camera<float>& in = m_oCamera.m_oShot.Intrinsics;
    EXPECT_FLOAT_EQ(in.CenterPx[0], 400.0f);
    EXPECT_FLOAT_EQ(in.CenterPx[1], 200.0f);
    // The same pixel size both ways: square pixels.
    EXPECT_FLOAT_EQ(in.PixelSizeMm[0], 2 * kHalfHeight / 400);
    EXPECT_FLOAT_EQ(in.PixelSizeMm[1], 2 * kHalfHeight / 400);
    m_oCamera.applyProjection();
    expectMatrixNear(currentMatrix(GL_PROJECTION_MATRIX),
                     symmetricFrustum(2 * kHalfHeight, kHalfHeight, 1, 1000), 1e-5f);
}

TEST_F(CameraGL, ChangedNearDistanceKeepsTheAngle) {
    m_oCamera.setViewport(vcg::Point2i(200, 200));
    // Clip distances changed after the view was sized, as opening a mesh does.
    m_oCamera.m_fNearDist = 50;
    // setViewport is not called again, so applyProjection has to take the clip distances as they
    // stand when it runs. The near plane's half height grows to 50 * 0.41421357 = 20.71, and
    // element 5 remains 50 / 20.71 = 2.4142, the same angle as before.
    m_oCamera.m_fFarDist = 50000;
    m_oCamera.applyProjection();
    const Matrix m = currentMatrix(GL_PROJECTION_MATRIX);
    expectMatrixNear(m, symmetricFrustum(50 * kHalfHeight, 50 * kHalfHeight, 50, 50000), 1e-4f);
}

// A refused size must leave no trace in the intrinsics or in OpenGL, so that a view shrunk to
// nothing keeps its last good state.
TEST_F(CameraGL, SizeWithAZeroComponentKeepsViewportAndProjection) {
    m_oCamera.setViewport(vcg::Point2i(200, 200));
    m_oCamera.applyProjection();
    const Matrix before = currentMatrix(GL_PROJECTION_MATRIX);
    const vcg::Camera<float> intrinsics = m_oCamera.m_oShot.Intrinsics;

    for (const vcg::Point2i& size :
         {vcg::Point2i(0, 300), vcg::Point2i(300, 0), vcg::Point2i(0, 0), vcg::Point2i(-5, 10)}) {
        m_oCamera.setViewport(size);
        m_oCamera.applyProjection();
        // glViewport raises an error for a negative size, so this would show -5 having been passed
        // on.
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR)) << size[0] << "x" << size[1];
        GLint viewport[4];
        glGetIntegerv(GL_VIEWPORT, viewport);
        EXPECT_EQ(viewport[2], 200);
        EXPECT_EQ(viewport[3], 200);
        EXPECT_EQ(m_oCamera.m_oShot.Intrinsics.ViewportPx, intrinsics.ViewportPx);
        EXPECT_EQ(m_oCamera.m_oShot.Intrinsics.PixelSizeMm, intrinsics.PixelSizeMm);
        // Exact equality holds because the projection is worked out again from unchanged numbers.
        EXPECT_EQ(currentMatrix(GL_PROJECTION_MATRIX), before);
    }
}

// A zero size is ignored, so the intrinsics are still empty. A frustum of no width would be an
// OpenGL error, hence the identity instead.
TEST_F(CameraGL, ProjectionBeforeAnyViewportIsTheIdentity) {
    m_oCamera.setViewport(vcg::Point2i(0, 0));
    m_oCamera.applyProjection();
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    expectMatrixNear(currentMatrix(GL_PROJECTION_MATRIX),
                     Matrix{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, 0);
}

TEST_F(CameraGL, OrthographicAndUnknownCameraTypes) {
    m_oCamera.setViewport(vcg::Point2i(200, 200));
    m_oCamera.m_oShot.Intrinsics.cameraType = 1;
    m_oCamera.applyProjection();
    Matrix m = currentMatrix(GL_PROJECTION_MATRIX);
    // This element is 2.4142 for the perspective frustum of the same view too; elements 11 and 15,
    // which are -1 and 0 there, are what tell the two projections apart.
    EXPECT_NEAR(m[0], 1 / kHalfHeight, 1e-5f); // glOrtho: 2 / (right - left)
    EXPECT_EQ(m[11], 0.0f);
    EXPECT_EQ(m[15], 1.0f);

    // The orthographic matrix is still loaded at this point, so the identity below shows that an
    // unknown type replaces it.
    m_oCamera.m_oShot.Intrinsics.cameraType = 7;
    m_oCamera.applyProjection();
    expectMatrixNear(currentMatrix(GL_PROJECTION_MATRIX),
                     Matrix{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, 0);
}

TEST_F(CameraGL, ViewTransformForThePosesOfTheScene) {
    struct Case {
        vcg::Point3f eye;
        Matrix expected;
    };
    const Case cases[] = {
        // The construction pose: no turn, a step back along z.
        {{0, 0, 1}, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, -1, 1}},
        // The cube's pose: the eye at three times its size.
        {{0, 0, 6}, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, -6, 1}},
        // An empty mesh's pose: the eye behind the origin, a half turn about y.
        {{0, 0, -6}, {-1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, 0, 0, 0, -6, 1}},
    };
    for (const Case& c : cases) {
        // Only the eye changes; the centre stays at the origin and up stays along y. An eye at z =
        // -6 looks along positive z, which turns x and z about and puts the origin at -6 in eye
        // coordinates.
        m_oCamera.m_oEye = c.eye;
        // Clears what the previous case left, so that the matrix read back comes from this pose
        // alone.
        glLoadIdentity();
        m_oCamera.applyView();
        expectMatrixNear(currentMatrix(GL_MODELVIEW_MATRIX), c.expected, 1e-6f);
        // applyView also records the eye in the shot's extrinsics, so the two descriptions of the
        // pose agree.
        EXPECT_EQ(m_oCamera.m_oShot.Extrinsics.Tra(), c.eye);
    }
}

// Looking from (3, 0, 0) to the origin is looking along -x; crossed with up (0, 1, 0) that gives
// (0, 0, -1) as the right-hand direction.
TEST_F(CameraGL, EyeOffTheZAxisLooksAtTheCentre) {
    m_oCamera.m_oEye = vcg::Point3f(3, 0, 0);
    glLoadIdentity();
    m_oCamera.applyView();
    const Matrix m = currentMatrix(GL_MODELVIEW_MATRIX);
    // The centre lies straight ahead, three units in front of the eye...
    const auto centre = transformPoint(m, 0, 0, 0);
    EXPECT_NEAR(centre[0], 0, 1e-6f);
    EXPECT_NEAR(centre[1], 0, 1e-6f);
    EXPECT_NEAR(centre[2], -3, 1e-6f);
    // ...up stays up, and the negative z axis is to the right.
    const auto above = transformPoint(m, 0, 1, 0);
    EXPECT_NEAR(above[1], 1, 1e-6f);
    const auto right = transformPoint(m, 0, 0, -1);
    EXPECT_NEAR(right[0], 1, 1e-6f);
}

TEST_F(CameraGL, PendingOpenGLErrorIsAProgrammingFault) {
#ifdef NDEBUG
    GTEST_SKIP() << "assertions are compiled out";
#else
    // The threadsafe style runs the test program anew for the child instead of only forking, so
    // the child sets up its own OpenGL context and does not inherit one mid-use.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    m_oCamera.setViewport(vcg::Point2i(200, 200));
    // The bad glEnable runs in the child process, so no error is left pending here. The pattern
    // accepts the assertion's text with or without blanks around the comparison.
    EXPECT_DEATH(
        {
            glEnable(0xFFFF); // an invalid enum leaves an error pending
            m_oCamera.applyProjection();
        },
        "applyProjection.*glGetError\\(\\) ?== ?0");
#endif
}
