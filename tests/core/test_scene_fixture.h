// A scene on the offscreen context, sized to the whole 200 x 200 picture,
// with helpers to open generated meshes and to draw one frame.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "GLFixture.h"
#include "scene/NWindow.h"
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

    // Draws one frame and reads the picture back; an OpenGL error fails the
    // calling test.
    void frame() {
        scene().drawFrame();
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        readBack();
    }

    TempDir m_oDir;
    int m_iFiles = 0;
    std::unique_ptr<NWindow> m_pScene;
};

// A UV sphere of radius 1 about the origin, closed at the poles.
inline std::vector<Triangle> sphereTriangles(int slices, int stacks) {
    const double pi = std::acos(-1.0);
    auto at = [&](int i, int j) {
        const double theta = pi * j / stacks, phi = 2 * pi * (i % slices) / slices;
        if (j == 0)
            return std::array<float, 3>{0, 0, 1};
        if (j == stacks)
            return std::array<float, 3>{0, 0, -1};
        return std::array<float, 3>{float(std::sin(theta) * std::cos(phi)),
                                    float(std::sin(theta) * std::sin(phi)), float(std::cos(theta))};
    };
    std::vector<Triangle> out;
    for (int j = 0; j < stacks; ++j)
        for (int i = 0; i < slices; ++i) {
            if (j > 0)
                out.push_back(Triangle{{at(i, j), at(i, j + 1), at(i + 1, j)}});
            if (j < stacks - 1)
                out.push_back(Triangle{{at(i + 1, j), at(i, j + 1), at(i + 1, j + 1)}});
        }
    return out;
}
