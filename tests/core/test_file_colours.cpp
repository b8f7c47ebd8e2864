// The colours a file gives its vertices: read from PLY, OBJ and OFF, drawn
// with File Colours on instead of the orange, and never given an array where
// the file has none.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "NRenderMode.h"
#include "NStatus.h"
#include "test_scene_fixture.h"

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

bool reddish(const std::array<int, 4>& p) {
    return p[0] > 150 && p[1] < 30 && p[2] < 60;
}

bool bluish(const std::array<int, 4>& p) {
    return p[2] > 150 && p[1] < 30 && p[0] < 60;
}

const std::array<int, 4> kLitOrange{255, 153, 0, 255};

class FileColoursTest : public SceneTest {
protected:
    int openText(const char* name, const char* text) {
        const std::string path = m_oDir.file(name);
        writeFile(path, text);
        return scene().openMesh(path.c_str());
    }
    // The pixels of the last picture in pure red, in pure blue, and in any
    // other colour but the black background.
    struct Counts {
        int red = 0, blue = 0, other = 0;
    };
    Counts countColours() const {
        Counts counts;
        for (size_t i = 0; i < m_oPixels.size(); i += 4) {
            const std::array<int, 3> p{m_oPixels[i], m_oPixels[i + 1], m_oPixels[i + 2]};
            if (p == std::array<int, 3>{255, 0, 0})
                ++counts.red;
            else if (p == std::array<int, 3>{0, 0, 255})
                ++counts.blue;
            else if (p != std::array<int, 3>{0, 0, 0})
                ++counts.other;
        }
        return counts;
    }
    // The left and right of the square, away from its middle.
    std::array<int, 4> left() const { return pixel(30, 100); }
    std::array<int, 4> right() const { return pixel(170, 100); }
};

} // namespace

TEST_F(FileColoursTest, AColouredFileIsDrawnInItsColoursUntilTheyAreTurnedOff) {
    for (const ColouredFile& file : kColouredFiles) {
        SCOPED_TRACE(file.name);
        ASSERT_EQ(openText(file.name, file.text), NStatusOk);
        EXPECT_TRUE(scene().showsFileColours());
        for (int mode : {Flat, Smooth}) {
            SCOPED_TRACE(mode);
            ASSERT_EQ(scene().renderMeshMode(mode), NStatusOk);
            frame();
            EXPECT_TRUE(reddish(left())) << left()[0] << " " << left()[1] << " " << left()[2];
            EXPECT_TRUE(bluish(right())) << right()[0] << " " << right()[1] << " " << right()[2];
        }
        // Over edges too; the edges themselves stay grey.
        ASSERT_EQ(scene().setShowEdges(true), NStatusOk);
        frame();
        EXPECT_TRUE(reddish(left()));
        EXPECT_TRUE(bluish(right()));
        ASSERT_EQ(scene().setShowEdges(false), NStatusOk);

        // Points: the corners in their own colours, unlit; nothing orange.
        ASSERT_EQ(scene().renderMeshMode(Points), NStatusOk);
        frame();
        const Counts counts = countColours();
        EXPECT_GT(counts.red, 0);
        EXPECT_GT(counts.blue, 0);
        EXPECT_EQ(counts.other, 0);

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
    const Counts counts = countColours();
    EXPECT_EQ(counts.red, 1);
    EXPECT_EQ(counts.blue, 1);
    EXPECT_EQ(counts.other, 0);
}
