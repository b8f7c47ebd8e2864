// The colours a file gives its vertices: read from PLY, OBJ and OFF, drawn
// with File Colours on instead of the orange, and never given an array where
// the file has none.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "base/NStatus.h"
#include "scene/NRenderMode.h"
#include "test_colour_fixture.h"

namespace {

// A square of two faces facing the eye, its left side red and its right
// side blue, in each type that carries vertex colours.
struct ColouredFile {
    const char* name;
    const char* text;
};

const ColouredFile kColouredFiles[] = {
    {"square.ply", "ply\nformat ascii 1.0\nelement vertex 4\nproperty float x\nproperty float y\n"
                   "property float z\nproperty uchar red\nproperty uchar green\n"
                   "property uchar blue\nelement face 2\nproperty list uchar int vertex_indices\n"
                   "end_header\n-1 -1 0 255 0 0\n1 -1 0 0 0 255\n1 1 0 0 0 255\n-1 1 0 255 0 0\n"
                   "3 0 1 2\n3 0 2 3\n"},
    {"square.obj", "v -1 -1 0 1 0 0\nv 1 -1 0 0 0 1\nv 1 1 0 0 0 1\nv -1 1 0 1 0 0\n"
                   "f 1 2 3\nf 1 3 4\n"},
    {"square.off", "COFF\n4 2 0\n-1 -1 0 255 0 0 255\n1 -1 0 0 0 255 255\n1 1 0 0 0 255 255\n"
                   "-1 1 0 255 0 0 255\n3 0 1 2\n3 0 2 3\n"},
};

const std::array<int, 4> kLitOrange{255, 153, 0, 255};

class FileColoursTest : public ColourSceneTest {};

} // namespace

TEST_F(FileColoursTest, AColouredFileIsDrawnInItsColoursUntilTheyAreTurnedOff) {
    for (const ColouredFile& file : kColouredFiles) {
        SCOPED_TRACE(file.name);
        ASSERT_EQ(openText(file.name, file.text), NStatusOk);
        EXPECT_TRUE(scene().showsFileColours());
        expectRedLeftBlueRight();
        // Over edges too; the edges themselves stay grey.
        ASSERT_EQ(scene().setShowEdges(true), NStatusOk);
        frame();
        EXPECT_TRUE(reddish(left()));
        EXPECT_TRUE(bluish(right()));
        ASSERT_EQ(scene().setShowEdges(false), NStatusOk);

        // Points: the corners in their own colours, unlit; nothing orange.
        expectRedAndBluePointsOnly();

        // Box and Wire keep the orange and hold no colours.
        for (int mode : {Box, Wire}) {
            ASSERT_EQ(scene().renderMeshMode(mode), NStatusOk);
            EXPECT_EQ(scene().m_oObject.m_ucColours, nullptr) << "mode " << mode;
        }

        // Off: the orange again, lit head-on, and the colours let go.
        ASSERT_EQ(scene().renderMeshMode(Flat), NStatusOk);
        scene().drawFrame();
        EXPECT_FALSE(scene().needsDisplay());
        ASSERT_EQ(scene().setFileColours(false), NStatusOk);
        EXPECT_TRUE(scene().needsDisplay());
        EXPECT_FALSE(scene().showsFileColours());
        EXPECT_EQ(scene().m_oObject.m_ucColours, nullptr);
        frame();
        EXPECT_EQ(left(), kLitOrange);
        EXPECT_EQ(right(), kLitOrange);

        // On again, and a new mode keeps them.
        ASSERT_EQ(scene().setFileColours(true), NStatusOk);
        ASSERT_EQ(scene().renderMeshMode(Smooth), NStatusOk);
        frame();
        EXPECT_TRUE(reddish(left()));
        EXPECT_TRUE(bluish(right()));
    }
}

TEST_F(FileColoursTest, AFileWithoutColoursStaysOrangeAndHoldsNoColourArray) {
    struct Case {
        const char* name;
        const char* text;
    };
    const Case cases[] = {
        {"plain.ply",
         "ply\nformat ascii 1.0\nelement vertex 4\nproperty float x\nproperty float y\n"
         "property float z\nelement face 2\nproperty list uchar int vertex_indices\n"
         "end_header\n-1 -1 0\n1 -1 0\n1 1 0\n-1 1 0\n3 0 1 2\n3 0 2 3\n"},
        {"plain.obj", "v -1 -1 0\nv 1 -1 0\nv 1 1 0\nv -1 1 0\nf 1 2 3\nf 1 3 4\n"},
        // Runs of spaces are no colours (the importer's count took every
        // space for a word).
        {"spaced.obj", "v  -1  -1  0 \nv 1 -1 0\nv 1 1 0\nv -1 1 0\nf 1 2 3\nf 1 3 4\n"},
        {"plain.off", "OFF\n4 2 0\n-1 -1 0\n1 -1 0\n1 1 0\n-1 1 0\n3 0 1 2\n3 0 2 3\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // After a coloured file, so that nothing of its colours carries over.
        ASSERT_EQ(openText(kColouredFiles[0].name, kColouredFiles[0].text), NStatusOk);
        ASSERT_TRUE(scene().showsFileColours());
        ASSERT_EQ(openText(c.name, c.text), NStatusOk);
        EXPECT_FALSE(scene().m_oObject.m_oMesh.fileColours);
        EXPECT_FALSE(scene().showsFileColours());
        // Asked for all the same, there are none to draw.
        EXPECT_EQ(scene().setFileColours(true), NStatusOk);
        EXPECT_FALSE(scene().showsFileColours());
        for (int mode : {Points, Flat, Smooth}) {
            ASSERT_EQ(scene().renderMeshMode(mode), NStatusOk);
            EXPECT_EQ(scene().m_oObject.m_ucColours, nullptr) << "mode " << mode;
        }
        ASSERT_EQ(scene().renderMeshMode(Flat), NStatusOk);
        frame();
        EXPECT_EQ(left(), kLitOrange);
        EXPECT_EQ(right(), kLitOrange);
    }
}

TEST_F(FileColoursTest, AColouredPointCloudDrawsEachVertexInItsColour) {
    ASSERT_EQ(openText("cloud.ply", "ply\nformat ascii 1.0\nelement vertex 2\nproperty float x\n"
                                    "property float y\nproperty float z\nproperty uchar red\n"
                                    "property uchar green\nproperty uchar blue\nend_header\n"
                                    "-1 0 0 255 0 0\n1 0 0 0 0 255\n"),
              NStatusOk);
    ASSERT_EQ(scene().renderMode(), Points);
    ASSERT_TRUE(scene().showsFileColours());
    frame();
    // A square of the point size each, as large as the view chooses for two.
    const int size = int(scene().pointSize());
    EXPECT_EQ(size, 12);
    const Counts counts = countColours();
    EXPECT_EQ(counts.red, size * size);
    EXPECT_EQ(counts.blue, size * size);
    EXPECT_EQ(counts.other, 0);
}
