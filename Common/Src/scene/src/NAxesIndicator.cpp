/*
 * Draws the three axes as coloured lines in a small viewport of its own, under a projection of the
 * cube from -1 to 1, and then restores the matrices and attributes it changed.
 */
#include "NAxesIndicator.h"

#include <GL/gl.h>

#include <algorithm>

void drawAxesIndicator(const vcg::Matrix44f& turn, int viewWidth, int viewHeight) {
    // A 200 by 120 view gets min(72, 50, 30) = 30 pixels; below 32 pixels either way nothing is
    // drawn.
    const int side = std::min({kAxesIndicatorSide, viewWidth / 4, viewHeight / 4});
    if (side < 8)
        return;
    // OpenGL reads column after column; the turn is stored row after row.
    GLfloat matrix[16];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            matrix[c * 4 + r] = r < 3 && c < 3 ? turn[r][c] : (r == c ? 1.0f : 0.0f);
    // At 0.8 long, a line stays inside the cube however it is turned.
    static const GLfloat kLines[] = {0, 0, 0, 0.8f, 0, 0, 0, 0, 0, 0, 0.8f, 0, 0, 0, 0, 0, 0, 0.8f};
    static const GLubyte kColours[] = {255, 0,   0, 255, 255, 0, 0,   255, 0, 255, 0,   255,
                                       0,   255, 0, 255, 0,   0, 255, 255, 0, 0,   255, 255};

    glPushAttrib(GL_ENABLE_BIT | GL_LINE_BIT | GL_VIEWPORT_BIT | GL_CURRENT_BIT);
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glViewport(0, 0, side, side);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(-1, 1, -1, 1, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadMatrixf(matrix);
    glLineWidth(2.0f);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, kLines);
    glColorPointer(4, GL_UNSIGNED_BYTE, 0, kColours);
    glDrawArrays(GL_LINES, 0, 6);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    // The attributes pushed do not include the matrix mode, so it is left at model-view by hand.
    glMatrixMode(GL_MODELVIEW);
    glPopAttrib();
}
