// A scene for the tests of a file's own colours: the picture's pure red,
// pure blue and other pixels counted, and the left and right of a square
// that fills the middle of the view.
#pragma once

#include <array>
#include <string>

#include "base/NStatus.h"
#include "scene/NRenderMode.h"
#include "test_scene_fixture.h"

inline bool reddish(const std::array<int, 4>& p) {
    return p[0] > 150 && p[1] < 30 && p[2] < 60;
}

inline bool bluish(const std::array<int, 4>& p) {
    return p[2] > 150 && p[1] < 30 && p[0] < 60;
}

class ColourSceneTest : public SceneTest {
protected:
    int openText(const std::string& name, const std::string& text) {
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

    // Flat and Smooth show the square red on the left and blue on the right.
    void expectRedLeftBlueRight() {
        for (int mode : {Flat, Smooth}) {
            SCOPED_TRACE(mode);
            ASSERT_EQ(scene().renderMeshMode(mode), NStatusOk);
            frame();
            EXPECT_TRUE(reddish(left())) << left()[0] << " " << left()[1] << " " << left()[2];
            EXPECT_TRUE(bluish(right())) << right()[0] << " " << right()[1] << " " << right()[2];
        }
    }
    // Points shows red and blue points, unlit, and nothing else.
    void expectRedAndBluePointsOnly() {
        ASSERT_EQ(scene().renderMeshMode(Points), NStatusOk);
        frame();
        const Counts counts = countColours();
        EXPECT_GT(counts.red, 0);
        EXPECT_GT(counts.blue, 0);
        EXPECT_EQ(counts.other, 0);
    }
};
