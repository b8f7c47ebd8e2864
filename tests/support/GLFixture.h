// A test fixture with a current offscreen OpenGL context, shared by all the
// tests of the process, reset to OpenGL's initial state for each test.
#pragma once

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <array>
#include <vector>

#include "NOffscreenContext.h"

class GLTest : public ::testing::Test {
public:
    static constexpr int kWidth = 200;
    static constexpr int kHeight = 200;

protected:
    void SetUp() override;

    // RGBA of the pixel at (x, y), origin at the lower left.
    std::array<int, 4> pixel(int x, int y) const;
    // Number of pixels whose colour is not the clear colour black.
    int litPixels() const;
    void readBack() { m_oPixels = context().readPixels(); }

    static NOffscreenContext& context();

    std::vector<unsigned char> m_oPixels;
};
