/*
 * Gives every test the same offscreen context, with the state the tests touch put back before each
 * one. After drawing, a test calls readBack() to copy the pixels; pixel() and litPixels() look
 * only at that copy, so later drawing stays unseen until the next readBack().
 */
#include "GLFixture.h"

#include <array>

NOffscreenContext& GLTest::context() {
    static NOffscreenContext ctx(kWidth, kHeight);
    return ctx;
}

void GLTest::SetUp() {
    ASSERT_TRUE(context().ok()) << context().error();
    ASSERT_TRUE(context().makeCurrent());
    // Back to the initial state a new context has, as far as the tests use it.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glDisable(GL_LIGHT0);
    glDisable(GL_COLOR_MATERIAL);
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glClearColor(0, 0, 0, 0);
    glViewport(0, 0, kWidth, kHeight);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glColor4f(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Drains errors left by an earlier test.
    while (glGetError() != GL_NO_ERROR) {
    }
}

std::array<int, 4> GLTest::pixel(int x, int y) const {
    // Four bytes per pixel, row by row: (3, 2) starts at (2 * 200 + 3) * 4 = 1612.
    const size_t i = (static_cast<size_t>(y) * kWidth + x) * 4;
    return {m_oPixels[i], m_oPixels[i + 1], m_oPixels[i + 2], m_oPixels[i + 3]};
}

int GLTest::litPixels() const {
    int n = 0;
    for (size_t i = 0; i < m_oPixels.size(); i += 4)
        if (m_oPixels[i] || m_oPixels[i + 1] || m_oPixels[i + 2])
            ++n;
    return n;
}
