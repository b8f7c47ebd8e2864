/*
 * Flattens a window's menus into a list of entries and puts up two panels that leave the program
 * running. menuEntries hands each menu of the bar to addEntries, which calls itself for submenus
 * and appends to one shared list. The table panel is built once and found again by its object
 * name, while the about box is made anew for each call and deletes itself.
 */
#include "PlatformHelpPanels.h"

#include <QAction>
#include <QDialog>
#include <QHeaderView>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include "PlatformWindowSurface.h"

namespace plat {

namespace {

const char* const kTablePanel = "tablePanel";

// "Save &As…" as it reads: "Save As…"; "&&" is an ampersand.
std::string withoutMnemonic(const QString& text) {
    QString out;
    // The step over "&" lands on the next character, which is copied unexamined, so "A&&B" gives
    // "A&B". An "&" at the very end has nothing after it and is kept.
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == '&' && i + 1 < text.size())
            ++i;
        out += text[i];
    }
    return out.toStdString();
}

// The path is a copy for each level, so a submenu's title does not leak into its siblings:
// {"View"} grows to {"View", "Units"} only inside the nested call.
void addEntries(const QMenu& menu, std::vector<std::string> path, std::vector<MenuEntry>& out) {
    path.push_back(withoutMnemonic(menu.title()));
    for (QAction* action : menu.actions()) {
        if (action->isSeparator())
            continue;
        // An item that opens a submenu gives no entry itself; its title appears only in the paths
        // of the items below it.
        if (const QMenu* sub = action->menu()) {
            addEntries(*sub, path, out);
            continue;
        }
        MenuEntry entry;
        entry.path = path;
        entry.path.push_back(withoutMnemonic(action->text()));
        for (const QKeySequence& key : action->shortcuts())
            if (!key.isEmpty())
                entry.keys.push_back(key.toString(QKeySequence::NativeText).toStdString());
        // An action without the property gives an empty string and so an empty key sequence, which
        // leaves offKeys empty.
        const QKeySequence off(action->property(kOffShortcut).toString());
        if (!off.isEmpty())
            entry.offKeys.push_back(off.toString(QKeySequence::NativeText).toStdString());
        out.push_back(std::move(entry));
    }
}

} // namespace

std::vector<MenuEntry> menuEntries(const Window& window) {
    std::vector<MenuEntry> entries;
    const QMenuBar* bar = window.surface().m_oWindow->menuBar();
    if (!bar)
        return entries;
    for (QAction* action : bar->actions())
        if (const QMenu* menu = action->menu())
            addEntries(*menu, {}, entries);
    return entries;
}

void showTablePanel(Window& window, const std::string& title,
                    const std::pair<std::string, std::string>& headings,
                    const std::vector<std::pair<std::string, std::string>>& rows) {
    QMainWindow* main = window.surface().m_oWindow.get();
    auto* panel = main->findChild<QDialog*>(kTablePanel);
    if (!panel) {
        // Owned by the window (Qt's parent), kept for the next time.
        panel = new QDialog(main);
        // The lookup above depends on this name: without it each call would build another panel.
        panel->setObjectName(kTablePanel);
        auto* layout = new QVBoxLayout(panel);
        auto* table = new QTableWidget(panel);
        table->setColumnCount(2);
        table->setEditTriggers(QAbstractItemView::NoEditTriggers);
        table->setSelectionMode(QAbstractItemView::NoSelection);
        table->verticalHeader()->hide();
        table->horizontalHeader()->setStretchLastSection(true);
        layout->addWidget(table);
        panel->resize(560, 520);
    }
    panel->setWindowTitle(QString::fromStdString(title));
    auto* table = panel->findChild<QTableWidget*>();
    table->setHorizontalHeaderLabels(
        {QString::fromStdString(headings.first), QString::fromStdString(headings.second)});
    // Drops the rows left over from a longer earlier list; setItem below replaces the cells that
    // remain and hands the new items to the table.
    table->setRowCount(static_cast<int>(rows.size()));
    for (size_t i = 0; i < rows.size(); ++i) {
        const int row = static_cast<int>(i);
        table->setItem(row, 0, new QTableWidgetItem(QString::fromStdString(rows[i].first)));
        table->setItem(row, 1, new QTableWidgetItem(QString::fromStdString(rows[i].second)));
    }
    // Measured from the cells' text, so it has to follow the filling.
    table->resizeColumnToContents(0);
    panel->show();
    panel->raise();
    panel->activateWindow();
}

void showAboutPanel(Window& window, const std::string& title, const std::string& heading,
                    const std::string& text) {
    QMainWindow* main = window.surface().m_oWindow.get();
    // Owned by the window (Qt's parent), deleted when closed.
    auto* box = new QMessageBox(QMessageBox::Information, QString::fromStdString(title),
                                QString::fromStdString(heading), QMessageBox::Ok, main);
    box->setObjectName("aboutPanel");
    box->setInformativeText(QString::fromStdString(text));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    // Returns at once, unlike exec(), which is why the box lives on the heap.
    box->open();
    box->activateWindow();
}

std::string toolkitVersionBuilt() {
    return QT_VERSION_STR;
}

// Asks the Qt library loaded now, whereas QT_VERSION_STR is fixed at compile time; with a shared
// library the two can differ.
std::string toolkitVersionRunning() {
    return qVersion();
}

} // namespace plat
