// The full draw split over threads (NSplitDraw) gives the picture of one
// plain draw, pixel for pixel, and its depth too: in every mode that draws
// faces, with edges, in the file's colours, with back faces left out, with
// either lighting, from a turned view and orthographically, on the screen's
// framebuffer and in a saved picture twice its size. The mesh holds two
// squares of different colours in one plane, the first in the first share,
// the second in the last: one draw's depth test keeps the first, and so
// must the split.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <array>
#include <string>
#include <vector>

#include "base/NStatus.h"
#include "NScenePicture.h"
#include "scene/NRenderMode.h"
#include "test_scene_fixture.h"

namespace {

struct ColouredFace {
    Triangle corners;
    std::array<int, 3> rgb;
};

// A square of two triangles at depth z, in one colour.
std::vector<ColouredFace> square(float z, std::array<int, 3> rgb) {
    const Triangle a = {{{-0.6f, -0.6f, z}, {0.6f, -0.6f, z}, {0.6f, 0.6f, z}}};
    const Triangle b = {{{-0.6f, -0.6f, z}, {0.6f, 0.6f, z}, {-0.6f, 0.6f, z}}};
    return {{a, rgb}, {b, rgb}};
}

// An OFF file of the faces, each with its colour; every face has corners of
// its own.
std::string offText(const std::vector<ColouredFace>& faces) {
    std::string s =
        "OFF\n" + std::to_string(3 * faces.size()) + " " + std::to_string(faces.size()) + " 0\n";
    for (const ColouredFace& f : faces)
        for (const auto& c : f.corners)
            s += std::to_string(c[0]) + " " + std::to_string(c[1]) + " " + std::to_string(c[2]) +
                 "\n";
    for (size_t i = 0; i < faces.size(); ++i)
        s += "3 " + std::to_string(3 * i) + " " + std::to_string(3 * i + 1) + " " +
             std::to_string(3 * i + 2) + " " + std::to_string(faces[i].rgb[0]) + " " +
             std::to_string(faces[i].rgb[1]) + " " + std::to_string(faces[i].rgb[2]) + "\n";
    return s;
}

std::vector<ColouredFace> coloured(const std::vector<Triangle>& triangles, std::array<int, 3> rgb) {
    std::vector<ColouredFace> out;
    for (const Triangle& t : triangles)
        out.push_back({t, rgb});
    return out;
}

// The sphere between a red square and a blue one in the same plane in front
// of it: red first, blue last.
std::vector<ColouredFace> tiedSquaresAndSphere() {
    std::vector<ColouredFace> faces = square(1.2f, {230, 20, 20});
    for (const ColouredFace& f : coloured(sphereTriangles(48, 32), {40, 200, 90}))
        faces.push_back(f);
    for (const ColouredFace& f : square(1.2f, {20, 20, 230}))
        faces.push_back(f);
    return faces;
}

class SplitDraw : public SceneTest {
protected:
    int openFaces(const std::vector<ColouredFace>& faces) {
        const std::string path = m_oDir.file("mesh" + std::to_string(m_iFiles++) + ".off");
        writeFile(path, offText(faces));
        return scene().openMesh(path.c_str());
    }

    // The frame's colour and depth, drawn plain or split in three.
    std::pair<std::vector<unsigned char>, std::vector<unsigned>> frameBy(int shares) {
        scene().setDrawShares(shares, 1);
        frame();
        std::vector<unsigned> depth(size_t(kWidth) * kHeight);
        glReadPixels(0, 0, kWidth, kHeight, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, depth.data());
        return {m_oPixels, depth};
    }
};

template <typename T> size_t differing(const std::vector<T>& a, const std::vector<T>& b) {
    size_t n = 0;
    for (size_t i = 0; i < a.size(); ++i)
        n += a[i] != b[i];
    return n;
}

struct Case {
    const char* what;
    int mode;
    bool edges, colours, sphereAlone, headlightOnly, ortho;
    float turnA, turnB;
};

const Case kCases[] = {
    {"points", Points, false, true, false, false, false, 20, 30},
    {"wire", Wire, false, false, false, false, false, 20, 30},
    {"flat", Flat, false, false, false, false, false, 0, 0},
    {"flat in colours", Flat, false, true, false, false, false, 15, -25},
    {"smooth in colours", Smooth, false, true, false, false, false, 15, -25},
    {"flat with edges", Flat, true, false, false, false, false, 10, 40},
    {"smooth with edges in colours", Smooth, true, true, false, false, false, 10, 40},
    {"flat, back faces left out", Flat, false, false, true, false, false, 30, 10},
    {"smooth, headlight alone, one side lit", Smooth, false, false, false, true, false, 200, 10},
    {"flat with edges, orthographic", Flat, true, true, false, false, true, -35, 60},
};

} // namespace

TEST_F(SplitDraw, EveryModeGivesThePictureAndDepthOfOnePlainDraw) {
    for (const Case& c : kCases) {
        const std::vector<ColouredFace> faces =
            c.sphereAlone ? coloured(sphereTriangles(48, 32), {200, 200, 200})
                          : tiedSquaresAndSphere();
        ASSERT_EQ(openFaces(faces), NStatusOk) << c.what;
        scene().setHeadlightOnly(c.headlightOnly);
        scene().setLightBothSides(!c.headlightOnly);
        scene().setOrthographic(c.ortho);
        scene().move(c.turnA, c.turnB);
        ASSERT_EQ(scene().renderMeshMode(c.mode), NStatusOk) << c.what;
        ASSERT_EQ(scene().setShowEdges(c.edges), NStatusOk) << c.what;
        ASSERT_EQ(scene().setFileColours(c.colours), NStatusOk) << c.what;

        const auto plain = frameBy(1);
        const size_t splitBefore = scene().splitDraws();
        const auto split = frameBy(3);
        EXPECT_EQ(scene().splitDraws(), splitBefore + 1) << c.what << ": not split";
        EXPECT_EQ(scene().m_oObject.culledBackFaces(), c.sphereAlone) << c.what;
        EXPECT_GT(litPixels(), 1000) << c.what;
        EXPECT_EQ(differing(plain.first, split.first), 0u) << c.what << ": colour";
        EXPECT_EQ(differing(plain.second, split.second), 0u) << c.what << ": depth";
    }
}

TEST_F(SplitDraw, TheFirstOfTwoFacesInOnePlaneIsTheOneSeen) {
    ASSERT_EQ(openFaces(tiedSquaresAndSphere()), NStatusOk);
    ASSERT_EQ(scene().renderMeshMode(Flat), NStatusOk);
    ASSERT_EQ(scene().setFileColours(true), NStatusOk);
    frameBy(3);
    const std::array<int, 4> middle = pixel(kWidth / 2, kHeight / 2);
    EXPECT_GT(middle[0], 100) << "the red square, drawn first";
    EXPECT_LT(middle[2], 100) << "not the blue one, drawn last";
}

TEST_F(SplitDraw, ASavedPictureTwiceTheViewIsThePlainDrawsPicture) {
    ASSERT_EQ(openFaces(tiedSquaresAndSphere()), NStatusOk);
    scene().move(10, 40);
    ASSERT_EQ(scene().renderMeshMode(Smooth), NStatusOk);
    ASSERT_EQ(scene().setShowEdges(true), NStatusOk);
    NScenePicture plain, split;
    std::string why;
    scene().setDrawShares(1, 1);
    ASSERT_TRUE(drawScenePicture(scene(), 2 * kWidth, 2 * kHeight, false, plain, why)) << why;
    scene().setDrawShares(3, 1);
    const size_t before = scene().splitDraws();
    ASSERT_TRUE(drawScenePicture(scene(), 2 * kWidth, 2 * kHeight, false, split, why)) << why;
    EXPECT_EQ(scene().splitDraws(), before + 1);
    EXPECT_EQ(differing(plain.rgba, split.rgba), 0u);
}
