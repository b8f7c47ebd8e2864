// The panel of facts beside the window's content view.
#include <QDockWidget>
#include <QEvent>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

#include "PlatformWindow.h"
#include "PlatformWindowSurface.h"

namespace plat {

namespace {

const char* const kPanel = "sidePanel";
const char* const kPanelRows = "sidePanelRows";

QString escaped(const std::string& text) {
    return QString::fromStdString(text).toHtmlEscaped();
}

// The panel's share of the window's width, at most: the view keeps the rest.
constexpr int kPanelShareDivisor = 3;

// Keeps the panel within its share of the window at every size: its
// rows wrap to the width left them, and scroll when they are taller than
// the window.
class PanelWidthLimit : public QObject {
public:
    PanelWidthLimit(QMainWindow& window, QDockWidget& dock)
        : QObject(&dock), m_rWindow(window), m_rDock(dock) {
        window.installEventFilter(this);
        limit();
    }

    bool eventFilter(QObject* receiver, QEvent* event) override {
        if (receiver == &m_rWindow && event->type() == QEvent::Resize)
            limit();
        return false;
    }

private:
    void limit() { m_rDock.setMaximumWidth(std::max(1, m_rWindow.width() / kPanelShareDivisor)); }

    QMainWindow& m_rWindow;
    QDockWidget& m_rDock;
};

QDockWidget* sidePanel(QMainWindow& window, bool make) {
    auto* dock = window.findChild<QDockWidget*>(kPanel);
    if (dock || !make)
        return dock;
    dock = new QDockWidget(&window);
    dock->setObjectName(kPanel);
    // Shown and hidden by the application's own command only.
    dock->setFeatures(QDockWidget::NoDockWidgetFeatures);
    dock->setAllowedAreas(Qt::RightDockWidgetArea);
    auto* scroll = new QScrollArea(dock);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto* rows = new QLabel(scroll);
    rows->setObjectName(kPanelRows);
    rows->setTextFormat(Qt::RichText);
    rows->setTextInteractionFlags(Qt::TextSelectableByMouse);
    rows->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    rows->setWordWrap(true);
    rows->setMargin(8);
    scroll->setWidget(rows);
    dock->setWidget(scroll);
    new PanelWidthLimit(window, *dock);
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
    label->setProperty("plainRows", plain);
}

void Window::showSidePanel(bool shown) {
    QMainWindow& window = *m_oSurface->m_oWindow;
    QDockWidget* dock = sidePanel(window, shown);
    if (!dock)
        return;
    if (!shown && dock->isVisible())
        m_oSurface->m_iSidePanelWidth = dock->width();
    dock->setVisible(shown);
    // The width it had when the window was last closed, once, else its
    // whole share, which its rows wrap to; never more than the share.
    if (shown) {
        const int share = window.width() / kPanelShareDivisor;
        const int wanted = m_oSurface->m_iSidePanelWantedWidth;
        window.resizeDocks({dock}, {wanted > 0 ? std::min(wanted, share) : share}, Qt::Horizontal);
        m_oSurface->m_iSidePanelWantedWidth = 0;
    }
}

bool Window::isSidePanelShown() const {
    QDockWidget* dock = sidePanel(*m_oSurface->m_oWindow, false);
    return dock && !dock->isHidden();
}

std::string Window::sidePanelText() const {
    QDockWidget* dock = sidePanel(*m_oSurface->m_oWindow, false);
    if (!dock)
        return "";
    return dock->findChild<QLabel*>(kPanelRows)->property("plainRows").toString().toStdString();
}

} // namespace plat
