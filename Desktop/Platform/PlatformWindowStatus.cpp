// The window's title, its status line with the busy indicator, and files
// dropped on it.
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QProgressBar>
#include <QStatusBar>
#include <QUrl>
#include <QWindow>

#include <algorithm>

#include "PlatformWindow.h"
#include "PlatformWindowSurface.h"

namespace plat {

namespace {

// Keeps the status line and busy indicator as named children of the main window's status bar, made
// by statusChild on first use, and handles files dropped on the window. The setters and
// prepareStatusLine create what they need, while the getters look children up by name and return
// an empty string when there is none. Drops are caught by a filter on the whole application, which
// picks out the events meant for this window and hands the local paths to the handler.
const char* const kStatusLabel = "statusLine";
const char* const kProgressBar = "loadProgress";
const char* const kProgressLabel = "loadProgressText";

// The text as one line: each run of line breaks, tabs and other control
// characters is one space. Drawn as it was given, a text of two lines in a
// line's height has the first line's top and the last's bottom cut off.
QString oneLine(const QString& text) {
    QString line;
    line.reserve(text.size());
    bool broken = false; // the last space stands for control characters
    for (const QChar c : text) {
        const bool control = c.category() == QChar::Other_Control || c == QChar::LineSeparator ||
                             c == QChar::ParagraphSeparator;
        if (control || (c == ' ' && broken)) {
            if (!line.isEmpty() && !line.endsWith(' '))
                line += ' ';
            broken = broken || control;
            continue;
        }
        broken = false;
        line += c;
    }
    if (broken && line.endsWith(' '))
        line.chop(1);
    return line;
}

// The status line's text: never cut at the top or bottom (the label is at
// least one line of its font high, the text is drawn as one line in the
// middle of it), and a text wider than the line ends in "…" where it is
// cut. text() keeps the whole text.
class StatusLabel : public QLabel {
public:
    using QLabel::QLabel;

    QString shownText() const {
        return fontMetrics().elidedText(oneLine(text()), Qt::ElideRight, contentsRect().width());
    }
    QSize minimumSizeHint() const override { return QSize(0, lineHeight()); }
    QSize sizeHint() const override {
        const QMargins m = contentsMargins();
        return QSize(fontMetrics().horizontalAdvance(oneLine(text())) + m.left() + m.right(),
                     lineHeight());
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setPen(palette().color(foregroundRole()));
        painter.drawText(contentsRect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                         shownText());
    }

private:
    // With a font 16 high and margins of 2 above and below, this gives 20.
    int lineHeight() const {
        const QMargins m = contentsMargins();
        return fontMetrics().height() + m.top() + m.bottom();
    }
};

// Finds the named child or makes it. The status label gets the stretch and so the room left over;
// the others are permanent widgets, placed at the right in the order they are made.
template <typename T> T* statusChild(QMainWindow& window, const char* name) {
    QStatusBar* bar = window.statusBar();
    T* child = bar->findChild<T*>(name);
    if (!child) {
        // Decided at compile time, because a StatusLabel pointer would not convert when T is
        // QProgressBar.
        if constexpr (std::is_same<T, QLabel>::value)
            child = std::string(name) == kStatusLabel ? new StatusLabel(bar) : new T(bar);
        else
            child = new T(bar);
        // Later calls and the getters find the child by this name; without it each call would add
        // another.
        child->setObjectName(name);
        if (!std::is_same<T, QProgressBar>::value && std::string(name) == kStatusLabel)
            bar->addWidget(child, 1);
        else
            bar->addPermanentWidget(child);
    }
    return child;
}

std::vector<std::string> localPaths(const QMimeData* mime) {
    std::vector<std::string> paths;
    if (!mime || !mime->hasUrls())
        return paths;
    // Remote URLs are skipped, so a mixed drop yields just its local files.
    for (const QUrl& url : mime->urls())
        if (url.isLocalFile())
            paths.push_back(url.toLocalFile().toStdString());
    return paths;
}

// Takes the drag and drop events of the main window and of the windows
// inside it (the OpenGL view is a window of its own).
class DropFilter : public QObject {
public:
    DropFilter(QMainWindow& window, std::function<void(const std::vector<std::string>&)> handler)
        : m_rWindow(window), m_oHandler(std::move(handler)) {}
    ~DropFilter() override {
        // The filter may outlive the application object, and then there is nothing to remove it
        // from.
        if (qApp)
            qApp->removeEventFilter(this);
    }

    bool eventFilter(QObject* receiver, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop)
            return false;
        // The filter sees events for every object in the application; those of other windows must
        // pass through untouched.
        if (!belongsToWindow(receiver))
            return false;
        // One cast serves all three types, since Qt derives the enter and move events from
        // QDropEvent.
        auto* drop = static_cast<QDropEvent*>(event);
        const std::vector<std::string> paths = localPaths(drop->mimeData());
        if (paths.empty()) {
            drop->ignore();
            return true;
        }
        // Enter and move must be accepted too, or Qt would not deliver the drop. Returning true
        // then keeps the event from the receiver, so it is not handled a second time there.
        drop->acceptProposedAction();
        if (type == QEvent::Drop && m_oHandler)
            m_oHandler(paths);
        return true;
    }

private:
    bool belongsToWindow(QObject* receiver) const {
        if (auto* widget = qobject_cast<QWidget*>(receiver))
            return widget->window() == &m_rWindow;
        // Climbs from an embedded window, such as the OpenGL one, to the main window's handle.
        // Transient parents count as well as real ones.
        for (auto* w = qobject_cast<QWindow*>(receiver); w;
             w = w->parent(QWindow::IncludeTransients))
            if (w == m_rWindow.windowHandle())
                return true;
        return false;
    }

    QMainWindow& m_rWindow;
    std::function<void(const std::vector<std::string>&)> m_oHandler;
};

} // namespace

void Window::setTitle(const std::string& title) {
    m_oSurface->m_oWindow->setWindowTitle(QString::fromStdString(title));
}

std::string Window::statusText() const {
    QStatusBar* bar = m_oSurface->m_oWindow->statusBar();
    QLabel* label = bar->findChild<QLabel*>(kStatusLabel);
    return label ? label->text().toStdString() : "";
}

std::string Window::shownStatusText() const {
    QStatusBar* bar = m_oSurface->m_oWindow->statusBar();
    // StatusLabel has no meta-object of its own, so qobject_cast could not tell it from a QLabel.
    // A null label passes through as null.
    auto* label = dynamic_cast<StatusLabel*>(bar->findChild<QLabel*>(kStatusLabel));
    return label ? label->shownText().toStdString() : "";
}

void Window::prepareStatusLine() {
    QMainWindow& window = *m_oSurface->m_oWindow;
    auto* label = statusChild<QLabel>(window, kStatusLabel);
    // Made before the bar, as in setProgress, so the text stands to the left of the bar whichever
    // call comes first.
    auto* progressLabel = statusChild<QLabel>(window, kProgressLabel);
    auto* bar = statusChild<QProgressBar>(window, kProgressBar);
    progressLabel->setVisible(false);
    bar->setVisible(false);
    QStatusBar* status = window.statusBar();
    // Size hints are available for hidden widgets too. Heights of 18, 18 and 22 with no margins
    // reserve 22, so showing the bar later does not raise the line.
    const int tallest = std::max(
        {label->sizeHint().height(), progressLabel->sizeHint().height(), bar->sizeHint().height()});
    const QMargins margins = status->contentsMargins();
    status->setMinimumHeight(tallest + margins.top() + margins.bottom());
}

void Window::setStatusText(const std::string& text) {
    statusChild<QLabel>(*m_oSurface->m_oWindow, kStatusLabel)
        ->setText(QString::fromStdString(text));
}

void Window::setProgress(const std::string& text) {
    QMainWindow& window = *m_oSurface->m_oWindow;
    auto* label = statusChild<QLabel>(window, kProgressLabel);
    auto* bar = statusChild<QProgressBar>(window, kProgressBar);
    // No fraction is known: the bar runs as a busy indicator.
    bar->setRange(0, 0);
    bar->setMaximumWidth(160);
    label->setText(QString::fromStdString(text));
    label->setVisible(!text.empty());
    bar->setVisible(!text.empty());
}

std::string Window::progressText() const {
    QStatusBar* bar = m_oSurface->m_oWindow->statusBar();
    QLabel* label = bar->findChild<QLabel*>(kProgressLabel);
    // An indicator hidden by an empty text reads as empty. isHidden, unlike isVisible, lets the
    // text be read before the window is shown.
    return label && !label->isHidden() ? label->text().toStdString() : "";
}

void Window::setDropHandler(std::function<void(const std::vector<std::string>& paths)> handler) {
    QMainWindow& window = *m_oSurface->m_oWindow;
    // The old filter leaves the application before it is destroyed. An empty handler stops after
    // that, which turns drop handling off.
    if (m_oSurface->m_oDropFilter)
        qApp->removeEventFilter(m_oSurface->m_oDropFilter.get());
    m_oSurface->m_oDropFilter.reset();
    if (!handler)
        return;
    // Makes the window a drop target; otherwise no drag events would arrive for the filter to see.
    window.setAcceptDrops(true);
    m_oSurface->m_oDropFilter = std::make_unique<DropFilter>(window, std::move(handler));
    qApp->installEventFilter(m_oSurface->m_oDropFilter.get());
}

} // namespace plat
