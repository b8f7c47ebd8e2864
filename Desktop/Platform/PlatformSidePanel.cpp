// The panel of facts beside the window's content view.
#include <QDockWidget>
#include <QLabel>
#include <QVBoxLayout>

#include "PlatformWindow.h"
#include "PlatformWindowSurface.h"

namespace plat {

namespace {

// No pointer to the panel is kept: the dock and its label are found again by these object names.
const char* const kPanel = "sidePanel";
const char* const kPanelRows = "sidePanelRows";

// The rows are shown as rich text, so a "<" in a label or value has to be escaped or it would
// start a tag.
QString escaped(const std::string& text) {
    return QString::fromStdString(text).toHtmlEscaped();
}

// With make false the result is null until a call with make true has built the panel; the window
// owns it from then on.
QDockWidget* sidePanel(QMainWindow& window, bool make) {
    auto* dock = window.findChild<QDockWidget*>(kPanel);
    if (dock || !make)
        return dock;
    dock = new QDockWidget(&window);
    dock->setObjectName(kPanel);
    // Shown and hidden by the application's own command only.
    dock->setFeatures(QDockWidget::NoDockWidgetFeatures);
    dock->setAllowedAreas(Qt::RightDockWidgetArea);
    auto* rows = new QLabel(dock);
    rows->setObjectName(kPanelRows);
    rows->setTextFormat(Qt::RichText);
    rows->setTextInteractionFlags(Qt::TextSelectableByMouse);
    rows->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    rows->setMargin(8);
    dock->setWidget(rows);
    // Hidden before it joins the window, so that filling the panel with setSidePanel() does not
    // bring it into view.
    dock->hide();
    window.addDockWidget(Qt::RightDockWidgetArea, dock);
    return dock;
}

} // namespace

void Window::setSidePanel(const std::string& title,
                          const std::vector<std::pair<std::string, std::string>>& rows) {
    QDockWidget* dock = sidePanel(*m_oSurface->m_oWindow, true);
    dock->setWindowTitle(QString::fromStdString(title));
    QString html = "<table cellspacing='3'>";
    QString plain;
    for (const auto& [label, value] : rows) {
        html += "<tr><td><b>" + escaped(label) + "</b></td><td>" + escaped(value) + "</td></tr>";
        plain += QString::fromStdString(label) + ": " + QString::fromStdString(value) + "\n";
    }
    html += "</table>";
    auto* label = dock->findChild<QLabel*>(kPanelRows);
    label->setText(html);
    // The label's own text is the HTML; this copy, one "label: value" line per row, is what
    // sidePanelText() returns.
    label->setProperty("plainRows", plain);
}

void Window::showSidePanel(bool shown) {
    // shown doubles as make: hiding a panel that was never built builds nothing.
    QDockWidget* dock = sidePanel(*m_oSurface->m_oWindow, shown);
    if (!dock)
        return;
    // The width has to be read before the dock is hidden.
    if (!shown && dock->isVisible())
        m_oSurface->m_iSidePanelWidth = dock->width();
    dock->setVisible(shown);
    // The width it had when the window was last closed, once.
    if (shown && m_oSurface->m_iSidePanelWantedWidth > 0) {
        m_oSurface->m_oWindow->resizeDocks({dock}, {m_oSurface->m_iSidePanelWantedWidth},
                                           Qt::Horizontal);
        m_oSurface->m_iSidePanelWantedWidth = 0;
    }
}

bool Window::isSidePanelShown() const {
    QDockWidget* dock = sidePanel(*m_oSurface->m_oWindow, false);
    // isHidden() is the panel's own state: a panel set to shown counts even while the window
    // itself is not visible.
    return dock && !dock->isHidden();
}

std::string Window::sidePanelText() const {
    QDockWidget* dock = sidePanel(*m_oSurface->m_oWindow, false);
    if (!dock)
        return "";
    return dock->findChild<QLabel*>(kPanelRows)->property("plainRows").toString().toStdString();
}

} // namespace plat
