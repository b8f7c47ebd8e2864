/*
 * Paints a two-coloured test picture with fixed-function OpenGL: the clear gives the whole
 * viewport the right colour, then a quad from x 0 to 0.5 of a unit-wide projection covers the left
 * half.
 */
#include "DesktopTest.h"

#include <GL/gl.h>

void drawHalves(plat::GLContext& context, int width, int height, const float left[3],
                const float right[3]) {
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glClearColor(right[0], right[1], right[2], 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, 1, 0, 1, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glColor3f(left[0], left[1], left[2]);
    glBegin(GL_QUADS);
    glVertex2f(0, 0);
    glVertex2f(0.5f, 0);
    glVertex2f(0.5f, 1);
    glVertex2f(0, 1);
    glEnd();
    context.flushBuffer();
}
