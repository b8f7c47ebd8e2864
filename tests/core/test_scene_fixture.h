// A scene on the offscreen context, sized to the whole 200 x 200 picture,
// with helpers to open generated meshes and to draw one frame.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "GLFixture.h"
#include "NWindow.h"
#include "TestFiles.h"

class SceneTest : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        m_pScene = std::make_unique<NWindow>();
        m_pScene->reshape(vcg::Point2i(kWidth, kHeight));
    }

    NWindow& scene() { return *m_pScene; }

    // Opens the triangles as a binary STL file; returns the open's status.
    int open(const std::vector<Triangle>& triangles) {
        const std::string path = m_oDir.file("mesh" + std::to_string(m_iFiles++) + ".stl");
        writeFile(path, binaryStl(triangles));
        return scene().openMesh(path.c_str());
    }

    // Draws one frame and reads the picture back.
    void frame() {
        scene().drawFrame();
        ASSERT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        readBack();
    }

    TempDir m_oDir;
    int m_iFiles = 0;
    std::unique_ptr<NWindow> m_pScene;
};

// The closed box from lo to hi, twelve facets.
inline std::vector<Triangle> boxTriangles(const std::array<float, 3>& lo,
                                          const std::array<float, 3>& hi) {
    std::vector<Triangle> box = cubeTriangles(1.0f);
    for (Triangle& t : box)
        for (auto& corner : t)
            for (int c = 0; c < 3; ++c)
                corner[c] = corner[c] < 0 ? lo[c] : hi[c];
    return box;
}
