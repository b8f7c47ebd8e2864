// The axes indicator: the model's x (red), y (green) and z (blue) axes as
// three short lines from a point near the view's lower left corner, turned
// as the model is turned, over the picture.
#pragma once

#include <vcg/math/matrix44.h>

// The side of the indicator's square, in pixels, at most.
constexpr int kAxesIndicatorSide = 72;

// Draws it in a square in the lower left corner of the viewport of the
// size given, with the model's rotation (model to view axes, applied to
// column vectors). Leaves the matrices, the viewport and the enables as
// they were.
void drawAxesIndicator(const vcg::Matrix44f& turn, int viewWidth, int viewHeight);
