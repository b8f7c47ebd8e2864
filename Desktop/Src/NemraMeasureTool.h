// View ▸ Measure (key M): while it is on, two clicks on the mesh's surface
// mark two points, and the status line gives their distance with its x, y
// and z parts in the Mesh Info unit. The marks stay until View ▸ End Measure
// (Esc) or the next measure; a click off the surface marks nothing. A
// double-click centres the view, as it does when not measuring: the point
// its first click marked is taken back.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "NemraCGLViewController.h"
#include "NemraMenuBinding.h"
#include "NemraMeshInfo.h"
#include "PlatformWindow.h"

// The status line's text for a measure between the two points.
std::string measureText(const vcg::Point3f& a, const vcg::Point3f& b, NUnit unit);

class NemraMeasureTool {
public:
    NemraMeasureTool(plat::Window& window, NemraCGLViewController& controller,
                     const NemraMeshInfo& meshInfo);
    ~NemraMeasureTool();
    NemraMeasureTool(const NemraMeasureTool&) = delete;
    NemraMeasureTool& operator=(const NemraMeasureTool&) = delete;

    void toggleMeasure(plat::MenuItem* sender);
    void endMeasure(plat::MenuItem* sender);
    // A click at the drawing surface's point (device pixels, lower left).
    void clicked(double x, double y);
    // A double-click, whose first click was passed to clicked() already.
    void doubleClicked();
    bool isMeasuring() const { return m_bMeasuring; }

private:
    void setMeasuring(bool on);

    plat::Window& m_rWindow;
    NemraCGLViewController& m_rController;
    const NemraMeshInfo& m_rMeshInfo;
    NemraMenuBinding m_oMeasureItem;
    NemraMenuBinding m_oEndItem;
    bool m_bMeasuring = false;
    // The status line as it was before the measure, given back at its end.
    std::string m_sStatusBefore;
    // The measure and the status line as they were before the last click
    // that marked a point, given back when it was the first of a
    // double-click.
    struct BeforeClick {
        std::vector<vcg::Point3f> points;
        std::string status;
    };
    std::optional<BeforeClick> m_oBeforeClick;
};
