#include "NLights.h"

#include <GL/gl.h>

namespace {

// Directions towards each light, in the eye's coordinates (x right, y up,
// z towards the viewer), and the share of white each gives. Both lie across
// the view: a face seen head-on gets light 0 alone and keeps its shade
// (already at full red), and only faces turned up, down or aside get more.
constexpr GLfloat kKeyPosition[4] = {-0.5f, 0.866f, 0.0f, 0.0f};
constexpr GLfloat kKeyDiffuse[4] = {0.35f, 0.35f, 0.35f, 1.0f};
constexpr GLfloat kFillPosition[4] = {0.707f, -0.707f, 0.0f, 0.0f};
constexpr GLfloat kFillDiffuse[4] = {0.15f, 0.15f, 0.15f, 1.0f};

} // namespace

void setUpLights() {
    glEnable(GL_LIGHT0);
    // A light's position is taken through the model-view matrix as it is
    // given: with none, it is fixed to the eye.
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glLightfv(GL_LIGHT1, GL_POSITION, kKeyPosition);
    glLightfv(GL_LIGHT1, GL_DIFFUSE, kKeyDiffuse);
    glLightfv(GL_LIGHT2, GL_POSITION, kFillPosition);
    glLightfv(GL_LIGHT2, GL_DIFFUSE, kFillDiffuse);
    glPopMatrix();
    setAddedLights(true);
}

void setAddedLights(bool on) {
    constexpr GLenum kAdded[] = {GL_LIGHT1, GL_LIGHT2};
    for (const GLenum light : kAdded) {
        if (on)
            glEnable(light);
        else
            glDisable(light);
    }
}
