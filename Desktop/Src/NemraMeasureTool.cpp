/*
 * Turns clicks on the view into measured points and shows the distance in the status line. The
 * constructor hooks the controller's click handlers, which do nothing until setMeasuring() turns
 * the tool on. The scene holds the points; the tool keeps the status text from before measuring
 * and the state before the last placed point, which a double-click restores.
 */
#include "NemraMeasureTool.h"

#include <cmath>

std::string measureText(const vcg::Point3f& a, const vcg::Point3f& b, NUnit unit) {
    // Widened to double before subtracting, so the difference is not rounded to float. From (0, 0,
    // 0) to (3, 4, 0) the norm is 5.
    const vcg::Point3d d(double(b[0]) - a[0], double(b[1]) - a[1], double(b[2]) - a[2]);
    return "Distance " + formatQuantity(d.Norm(), unit, 1) + ": x " + formatNumber(d[0]) + ", y " +
           formatNumber(d[1]) + ", z " + formatNumber(d[2]) + " " + unitInfo(unit).symbol;
}

NemraMeasureTool::NemraMeasureTool(plat::Window& window, NemraCGLViewController& controller,
                                   const NemraMeshInfo& meshInfo)
    : m_rWindow(window), m_rController(controller), m_rMeshInfo(meshInfo),
      m_oMeasureItem(window, "measureMenuItem",
                     [this](plat::MenuItem& item) { toggleMeasure(&item); }),
      m_oEndItem(window, "endMeasureMenuItem",
                 [this](plat::MenuItem& item) { endMeasure(&item); }) {
    controller.setClickHandler([this](double x, double y) { clicked(x, y); });
    controller.setDoubleClickHandler([this] { doubleClicked(); });
}

NemraMeasureTool::~NemraMeasureTool() {
    // The items let the tool go with their bindings.
    m_rController.setClickHandler(nullptr);
    m_rController.setDoubleClickHandler(nullptr);
}

void NemraMeasureTool::toggleMeasure(plat::MenuItem*) {
    setMeasuring(!m_bMeasuring);
}

void NemraMeasureTool::endMeasure(plat::MenuItem*) {
    setMeasuring(false);
}

void NemraMeasureTool::setMeasuring(bool on) {
    if (plat::MenuItem* item = m_oMeasureItem.item())
        item->setState(on ? 1 : 0);
    NWindow* scene = m_rController.renderWindow();
    // Only a real change saves or restores the status: turning on twice would otherwise save the
    // tool's own prompt, and ending while off would bring back an old text.
    if (on && !m_bMeasuring) {
        m_sStatusBefore = m_rWindow.statusText();
        m_rWindow.setStatusText("Measure: click two points on the surface (Esc ends).");
    } else if (!on && m_bMeasuring) {
        if (scene)
            scene->clearMeasure();
        m_rWindow.setStatusText(m_sStatusBefore);
    }
    m_bMeasuring = on;
    m_oBeforeClick.reset();
}

void NemraMeasureTool::clicked(double x, double y) {
    NWindow* scene = m_rController.renderWindow();
    if (!m_bMeasuring || !scene)
        return;
    // floor and not a bare cast, which rounds towards zero: -0.5 becomes pixel -1, not 0.
    const vcg::Point2i pixel(static_cast<int>(std::floor(x)), static_cast<int>(std::floor(y)));
    BeforeClick before{scene->measurePoints(), m_rWindow.statusText()};
    // Dropped before the point is tried, so after a click that places none a double-click has
    // nothing to undo.
    m_oBeforeClick.reset();
    if (!scene->addMeasurePoint(pixel))
        return;
    m_oBeforeClick = std::move(before);
    const std::vector<vcg::Point3f>& points = scene->measurePoints();
    if (points.size() == 2)
        m_rWindow.setStatusText(measureText(points[0], points[1], m_rMeshInfo.unit()));
    else
        m_rWindow.setStatusText("Measure: click the second point (Esc ends).");
}

void NemraMeasureTool::doubleClicked() {
    NWindow* scene = m_rController.renderWindow();
    if (!m_bMeasuring || !scene || !m_oBeforeClick)
        return;
    scene->setMeasurePoints(std::move(m_oBeforeClick->points));
    m_rWindow.setStatusText(m_oBeforeClick->status);
    // Used up: a further double-click does nothing until another click places a point.
    m_oBeforeClick.reset();
}
