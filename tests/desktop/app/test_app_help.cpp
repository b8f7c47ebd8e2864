// The Help menu as a user reaches it: F1 and ? show Keyboard and Mouse, a
// table holding every key of every menu item (read from the menus, so a key
// added to a menu is in it) and the pointer's gestures; About Nemra gives
// the version, the licence and the libraries with the versions the build
// found.
#include <QAbstractButton>
#include <QMenu>
#include <QTableWidget>

#include <set>

#include "AppTest.h"
#include "GLView.h"
#include "NemraLibraries.h"

namespace {

QTableWidget* shownTable(AppSession& app) {
    for (QTableWidget* table : app.qtWindow.findChildren<QTableWidget*>())
        if (table->isVisible())
            return table;
    return nullptr;
}

// The table's rows as "key\twhat".
std::set<std::string> rowsOf(const QTableWidget& table) {
    std::set<std::string> rows;
    for (int r = 0; r < table.rowCount(); ++r)
        rows.insert(table.item(r, 0)->text().toStdString() + "\t" +
                    table.item(r, 1)->text().toStdString());
    return rows;
}

std::string plainTitle(const QAction& action) {
    QString title = action.text();
    title.remove('&');
    return title.toStdString();
}

} // namespace

TEST_F(AppTest, KeyboardAndMouseListsEveryKeyOfTheMenusAndEveryGesture) {
    runApp([&](AppSession& app) {
        app.qtWindow.activateWindow();
        ASSERT_TRUE(waitFor([&] { return app.qtWindow.isActiveWindow(); }));
        for (const char* key : {"F1", "question"}) {
            SCOPED_TRACE(key);
            if (QTableWidget* open = shownTable(app))
                open->window()->close();
            ASSERT_TRUE(waitFor([&] { return shownTable(app) == nullptr; }));
            app.qtWindow.activateWindow();
            ASSERT_TRUE(waitFor([&] { return app.qtWindow.isActiveWindow(); }));
            ASSERT_TRUE(xdotool({"key", key}));
            ASSERT_TRUE(waitFor([&] { return shownTable(app) != nullptr; }));
        }
        const std::set<std::string> rows = rowsOf(*shownTable(app));

        // Every key of every item of the window, under the item's title.
        int keys = 0;
        for (QAction* action : app.qtWindow.findChildren<QAction*>()) {
            if (action->menu() || action->isSeparator())
                continue;
            for (const QKeySequence& key : action->shortcuts()) {
                ++keys;
                const std::string shown = key.toString(QKeySequence::NativeText).toStdString();
                bool found = false;
                for (const std::string& row : rows)
                    found = found || (row.rfind(shown + "\t", 0) == 0 &&
                                      row.size() >= plainTitle(*action).size() &&
                                      row.compare(row.size() - plainTitle(*action).size(),
                                                  std::string::npos, plainTitle(*action)) == 0);
                EXPECT_TRUE(found) << shown << " for " << plainTitle(*action);
            }
        }
        // And the key that only turns an item off, from the same interface
        // file.
        EXPECT_EQ(rows.count("Esc\tView \u25b8 Full Screen, turned off"), 1u);
        EXPECT_GT(keys, 20);
        EXPECT_EQ(rows.count("F12\tFile \u25b8 Save Picture\u2026"), 1u);
        EXPECT_EQ(rows.count("Ctrl+R\tFile \u25b8 Reload"), 1u);
        EXPECT_EQ(rows.count("?\tHelp \u25b8 Keyboard and Mouse"), 1u);
        for (const GLView::PointerAction& gesture : GLView::pointerActions())
            EXPECT_EQ(rows.count(std::string(gesture.gesture) + "\t" + gesture.action), 1u)
                << gesture.gesture;
    });
}

TEST_F(AppTest, AboutNemraGivesTheVersionTheLicenceAndTheLibrariesAsBuilt) {
    runApp([&](AppSession& app) {
        ASSERT_TRUE(chooseFromMenu(app.qtWindow, "Help", "About Nemra"));
        QMessageBox* box = nullptr;
        ASSERT_TRUE(waitFor([&] {
            box = app.qtWindow.findChild<QMessageBox*>("aboutPanel");
            return box && box->isVisible();
        }));
        EXPECT_EQ(box->text().toStdString().rfind("Nemra 0.", 0), 0u) << box->text().toStdString();
        const std::string text = box->informativeText().toStdString();
        EXPECT_NE(text.find("Licence: GPL-3.0-or-later"), std::string::npos) << text;
        for (const NemraLibrary& library : nemraLibraries()) {
            EXPECT_STRNE(library.version, "") << library.name;
            EXPECT_NE(text.find(std::string(library.name) + " " + library.version),
                      std::string::npos)
                << library.name;
        }
        EXPECT_NE(text.find("Qt " QT_VERSION_STR), std::string::npos) << text;
        EXPECT_NE(text.find("OpenGL "), std::string::npos) << text;
        box->button(QMessageBox::Ok)->click();
    });
}
