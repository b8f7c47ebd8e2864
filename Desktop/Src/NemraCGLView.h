// A view with a delegate that hears its zoom and turn requests and its frame
// changes, and a small point-distance utility.
#pragma once

#include "NemraCGLViewDelegate.h"
#include "PlatformView.h"

class NemraCGLView : public plat::View {
public:
    explicit NemraCGLView(const plat::Rect& frame) : plat::View(frame) {}

    // Not owned: the delegate outlives the view or is cleared first.
    NemraCGLViewDelegate* delegate() const { return m_pDelegate; }
    void setDelegate(NemraCGLViewDelegate* delegate) { m_pDelegate = delegate; }

    // The distance from a to b: the differences taken in float, the square
    // root in double.
    double distanceBetweenTwoPoints(plat::Point a, plat::Point b) const;

private:
    NemraCGLViewDelegate* m_pDelegate = nullptr;
};
