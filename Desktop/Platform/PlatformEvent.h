// An input event as a view receives it: the pointer position in the window's
// coordinates (points, origin at the window's lower-left corner, y growing
// upwards), the modifier keys held, and for the wheel the number of steps.
#pragma once

#include "PlatformTypes.h"

namespace plat {

// Bits of Event::modifierFlags(). The Option key is the Alt key.
enum ModifierFlag : unsigned {
    ModifierShift = 1u << 0,
    ModifierControl = 1u << 1,
    ModifierOption = 1u << 2,
};

class Event {
public:
    Event(Point locationInWindow, unsigned modifierFlags, double wheelSteps = 0)
        : m_oLocationInWindow(locationInWindow), m_uModifierFlags(modifierFlags),
          m_dWheelSteps(wheelSteps) {}

    Point locationInWindow() const { return m_oLocationInWindow; }
    unsigned modifierFlags() const { return m_uModifierFlags; }
    // Wheel events: steps of a common mouse wheel (fractions from fine-grained
    // wheels and touchpads), positive when the wheel turns away from the user,
    // that is when the user scrolls up.
    double wheelSteps() const { return m_dWheelSteps; }

private:
    Point m_oLocationInWindow;
    unsigned m_uModifierFlags;
    double m_dWheelSteps;
};

} // namespace plat
