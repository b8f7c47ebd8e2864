// The lights of the scene, all set with the eye, so that they stay where
// they are in the view while the model turns: light 0 as OpenGL leaves it
// (white, shining along the view), and two weaker lights that model the
// shape, a key light above and to the left of the eye and a fill light below
// and to the right, both across the view. Faces at equal angles to the view
// then differ in shade.
#pragma once

// Enables light 0 and places the key and fill lights; needs a current
// context. The added lights start on.
void setUpLights();

// The key and fill lights on, or off: light 0 alone, the headlight.
void setAddedLights(bool on);
