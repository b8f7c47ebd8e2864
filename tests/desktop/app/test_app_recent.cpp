// File ▸ Open Recent with the versions it kept, the cache folder's bound set
// in Preferences, and Clear Cache: a file changed or deleted since it was
// seen offers the version seen beside the current one, names with spaces
// and letters beyond ASCII included; the bound and Clear Cache never take
// the version on screen; a kept version removed by hand is said so.
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>

#include <sys/stat.h>

#include <filesystem>

#include "AppTest.h"
#include "NGltfFixture.h"
#include "NemraRecentFiles.h"

namespace {

// The Open Recent submenu, filled as it is when it opens.
QMenu* recentMenu(AppSession& app) {
    auto* menu = app.qtWindow.findChild<QMenu*>("openRecentMenu");
    if (menu)
        emit menu->aboutToShow();
    return menu;
}

std::vector<std::string> recentTitles(AppSession& app) {
    std::vector<std::string> titles;
    if (QMenu* menu = recentMenu(app))
        for (QAction* action : menu->actions())
            titles.push_back(action->isSeparator() ? "-" : action->text().toStdString());
    return titles;
}

// Chooses the Open Recent item whose title starts so; false when none does
// or it is greyed.
bool chooseRecent(AppSession& app, const std::string& start) {
    QMenu* menu = recentMenu(app);
    if (!menu)
        return false;
    for (QAction* action : menu->actions()) {
        if (action->text().toStdString().rfind(start, 0) == 0 && action->isEnabled()) {
            action->trigger();
            return true;
        }
    }
    return false;
}

std::vector<std::string> keptFiles(const std::string& cacheFolder) {
    return folderEntries(cacheFolder + "/kept");
}

// A .gltf of the box's triangles (no indices) whose buffer is the file uri
// names beside it; the buffer's bytes go to bin.
std::string gltfOfBox(const std::vector<Triangle>& triangles, const std::string& uri,
                      std::string& bin) {
    std::vector<float> xyz;
    for (const Triangle& t : triangles)
        for (const auto& corner : t)
            xyz.insert(xyz.end(), corner.begin(), corner.end());
    nemra_gltf::Builder builder;
    const int positions = builder.positions(xyz);
    builder.mesh("{\"attributes\":{\"POSITION\":" + std::to_string(positions) + "}}");
    bin = builder.bin();
    return builder.json(uri);
}

} // namespace

// A .gltf's kept version keeps the buffer files it names beside it, at the
// same paths in a folder of its own: Open Recent opens it with the mesh it
// had after the original's buffers changed or went. One removed from the
// kept folder by hand is said: the version cannot be read whole. Clear
// Cache takes the version's folder with it.
TEST_F(AppTest, AKeptGltfVersionOpensWithTheBuffersItHadBesideIt) {
    const struct {
        const char* name;
        const char* uri;
        bool buffersGone; // else rewritten with another box
    } cases[] = {
        {"beside.gltf", "beside.bin", false},
        {"inside.gltf", "buffers/box.bin", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = m_oFiles.file(c.name);
        const std::string buffer = m_oFiles.path() + "/" + c.uri;
        std::filesystem::create_directories(std::filesystem::path(buffer).parent_path());
        std::string tall, wide;
        writeFile(path, gltfOfBox(boxTriangles(0.25f, 2, 0.25f), c.uri, tall));
        gltfOfBox(boxTriangles(2, 0.25f, 0.25f), c.uri, wide);
        ASSERT_EQ(tall.size(), wide.size());
        writeFile(buffer, tall);
        runApp([&](AppSession& app) {
            QImage image;
            app.delegate.openPath(path);
            ASSERT_TRUE(waitForPicture(app, showsTallBox, image));
            // The original changes, its buffer with it, or goes with its
            // buffers.
            if (c.buffersGone) {
                ASSERT_EQ(std::remove(buffer.c_str()), 0);
                ASSERT_EQ(std::remove(path.c_str()), 0);
            } else {
                writeFile(buffer, wide);
                writeFile(path, gltfOfBox(boxTriangles(2, 0.25f, 0.25f), c.uri, wide) + " ");
            }
            ASSERT_TRUE(chooseRecent(app, std::string("      ") + c.name + " as seen"));
            // The original's picture was tall too: the version is shown once
            // the title says so.
            const std::string title = std::string("Nemra \u2014 ") + c.name + ", as seen ";
            ASSERT_TRUE(waitFor([&] { return app.window.title().rfind(title, 0) == 0; }))
                << app.window.title();
            EXPECT_TRUE(waitForPicture(app, showsTallBox, image));
            EXPECT_TRUE(messages(app).empty());

            // The kept buffer removed by hand: said so, the picture stays.
            std::vector<std::string> keptBuffers;
            for (const auto& entry :
                 std::filesystem::recursive_directory_iterator(cacheFolder() + "/kept"))
                if (entry.is_regular_file() && entry.path().extension() == ".bin")
                    keptBuffers.push_back(entry.path());
            ASSERT_EQ(keptBuffers.size(), 1u);
            EXPECT_EQ(readFile(keptBuffers[0]), tall);
            ASSERT_EQ(std::remove(keptBuffers[0].c_str()), 0);
            ASSERT_TRUE(chooseRecent(app, std::string("      ") + c.name + " as seen"));
            QMessageBox* box = waitForMessage(app);
            ASSERT_TRUE(box);
            EXPECT_EQ(box->text().toStdString(), std::string("The version of \u201c") + c.name +
                                                     "\u201d that was seen cannot be read whole.");
            EXPECT_NE(box->informativeText().toStdString().find("was not kept with it"),
                      std::string::npos)
                << box->informativeText().toStdString();
            closeMessages(app);

            // Once another file is shown, the version goes with Clear Cache,
            // its folder too.
            const std::string other = m_oFiles.file("other.stl");
            writeFile(other, binaryStl(boxTriangles(2, 0.25f, 0.25f)));
            app.delegate.openPath(other);
            ASSERT_TRUE(waitForPicture(app, showsWideBox, image));
            DialogDriver confirm({[](QWidget* modal) {
                auto* question = qobject_cast<QMessageBox*>(modal);
                if (!question)
                    return false;
                for (QAbstractButton* button : question->buttons())
                    if (button->text() == "Clear Cache")
                        button->click();
                return true;
            }});
            ASSERT_TRUE(chooseFromMenu(app.qtWindow, "File", "Clear Cache\u2026"));
            for (const std::string& name : keptFiles(cacheFolder())) {
                struct stat st;
                const std::string kept = cacheFolder() + "/kept/" + name;
                EXPECT_FALSE(stat(kept.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) << kept;
            }
        });
        std::filesystem::remove_all(cacheFolder());
    }
}

TEST_F(AppTest, OpenRecentOffersTheVersionSeenOfAChangedAndOfADeletedFile) {
    const std::string changed = m_oFiles.file("a model.stl");
    const std::string deleted = m_oFiles.file("mod\u00e8le & co.obj");
    writeFile(changed, binaryStl(boxTriangles(0.25f, 2, 0.25f))); // tall
    writeFile(deleted, objText(boxTriangles(2, 0.25f, 0.25f)));   // wide
    const std::string folder = m_oFiles.path();
    runApp([&](AppSession& app) {
        QImage image;
        app.delegate.openPath(changed);
        ASSERT_TRUE(waitForPicture(app, showsTallBox, image));
        app.delegate.openPath(deleted);
        ASSERT_TRUE(waitForPicture(app, showsWideBox, image));
        // As both were seen: newest first, each with its folder, no versions.
        EXPECT_EQ(recentTitles(app), (std::vector<std::string>{
                                         "&1  mod\u00e8le && co.obj \u2014 " + folder,
                                         "&2  a model.stl \u2014 " + folder, "-", "Clear Menu"}));

        writeFile(changed, binaryStl(boxTriangles(2, 0.25f, 0.25f))); // now wide
        ASSERT_EQ(std::remove(deleted.c_str()), 0);
        const std::vector<std::string> titles = recentTitles(app);
        ASSERT_EQ(titles.size(), 6u);
        EXPECT_EQ(titles[0], "&1  mod\u00e8le && co.obj \u2014 " + folder + " (gone)");
        EXPECT_EQ(titles[1].rfind("      mod\u00e8le && co.obj as seen ", 0), 0u) << titles[1];
        EXPECT_EQ(titles[2], "&2  a model.stl \u2014 " + folder + " (changed since seen)");
        EXPECT_EQ(titles[3].rfind("      a model.stl as seen ", 0), 0u) << titles[3];
        // A file that is gone cannot be chosen; its version can.
        EXPECT_FALSE(chooseRecent(app, "&1"));

        // The version seen of the changed file: the tall box, and the title
        // says which version it is.
        ASSERT_TRUE(chooseRecent(app, "      a model.stl as seen"));
        EXPECT_TRUE(waitForPicture(app, showsTallBox, image));
        const std::string seen = titles[3].substr(std::string("      a model.stl as seen ").size());
        EXPECT_EQ(app.window.title(), "Nemra \u2014 a model.stl, as seen " + seen);
        // Not an entry of its own, and Save As proposes the file's own name.
        EXPECT_EQ(recentTitles(app).size(), 6u);

        // The file as it is now.
        ASSERT_TRUE(chooseRecent(app, "&2"));
        EXPECT_TRUE(waitForPicture(app, showsWideBox, image));
        EXPECT_EQ(app.window.title(), "Nemra \u2014 a model.stl");
        // Seen again as it is: it goes first, with nothing more to offer.
        EXPECT_EQ(recentTitles(app)[0], "&1  a model.stl \u2014 " + folder);

        // The deleted file's version, from the cache alone.
        ASSERT_TRUE(chooseRecent(app, "      mod\u00e8le && co.obj as seen"));
        EXPECT_TRUE(waitForPicture(app, showsWideBox, image));
        EXPECT_EQ(app.window.title().rfind("Nemra \u2014 mod\u00e8le & co.obj, as seen ", 0), 0u);
        EXPECT_TRUE(messages(app).empty());

        ASSERT_TRUE(chooseRecent(app, "Clear Menu"));
        EXPECT_TRUE(NemraRecentFiles::entries().empty());
    });
}

TEST_F(AppTest, AKeptVersionRemovedByHandIsOfferedNoMoreAndSaidSoWhenChosen) {
    const std::string path = m_oFiles.file("part.stl");
    writeFile(path, binaryStl(boxTriangles(0.25f, 2, 0.25f)));
    runApp([&](AppSession& app) {
        QImage image;
        app.delegate.openPath(path);
        ASSERT_TRUE(waitForPicture(app, showsTallBox, image));
        writeFile(path, binaryStl(boxTriangles(2, 0.25f, 0.25f)));
        QMenu* menu = recentMenu(app);
        ASSERT_TRUE(menu);
        ASSERT_EQ(menu->actions().size(), 4); // entry, version, line, Clear Menu
        QAction* version = menu->actions()[1];
        // Removed by hand after the menu was made: choosing it says so.
        for (const std::string& name : keptFiles(cacheFolder()))
            ASSERT_EQ(std::remove((cacheFolder() + "/kept/" + name).c_str()), 0);
        version->trigger();
        QMessageBox* box = waitForMessage(app);
        ASSERT_TRUE(box);
        EXPECT_NE(box->text().toStdString().find("no longer in the cache folder"),
                  std::string::npos);
        closeMessages(app);
        EXPECT_TRUE(waitForPicture(app, showsTallBox, image)); // what was shown stays
        // And the menu offers the file alone.
        EXPECT_EQ(recentTitles(app).size(), 3u);
    });
}

TEST_F(AppTest, TheCacheBoundKeepsTheNewestVersionsAndClearCacheAllButTheOneShown) {
    // Three files of about 0.4 MiB each (8,000 facets).
    std::vector<std::string> paths;
    for (int i = 0; i < 3; ++i) {
        std::vector<Triangle> many;
        for (int t = 0; t < 8000; ++t) {
            const float x = static_cast<float>(t % 100), y = static_cast<float>(t / 100 + i);
            many.push_back({{{x, y, 0}, {x + 1, y, 0}, {x, y + 1, 0}}});
        }
        paths.push_back(m_oFiles.file("part" + std::to_string(i) + ".stl"));
        writeFile(paths.back(), binaryStl(many));
    }
    runApp([&](AppSession& app) {
        // The bound set in Preferences: 1 MiB.
        {
            DialogDriver driver({[](QWidget* modal) {
                auto* field = modal->findChild<QSpinBox*>("cacheLimitMiB");
                if (!field)
                    return false;
                EXPECT_EQ(field->value(), 1024); // the default
                field->setValue(1);
                QMetaObject::invokeMethod(modal, "accept", Qt::QueuedConnection);
                return true;
            }});
            ASSERT_TRUE(chooseFromMenu(app.qtWindow, "File", "Preferences…"));
            ASSERT_TRUE(waitFor([&] { return driver.finished(); }));
        }
        for (const std::string& path : paths) {
            app.delegate.openPath(path);
            ASSERT_TRUE(waitFor([&] { return !app.controller.isLoading(); }));
        }
        // Two of three fit: the oldest version went, with its numbered copy.
        const std::vector<std::string> kept = keptFiles(cacheFolder());
        EXPECT_EQ(kept.size(), 2u);
        long long bytes = 0;
        for (const std::string& name : cacheEntries())
            bytes += static_cast<long long>(readFile(cacheFolder() + "/" + name).size());
        EXPECT_LE(bytes, 1024 * 1024);
        // The version on screen is one of them.
        std::string shown;
        for (const std::string& name : kept)
            if (readFile(cacheFolder() + "/kept/" + name) == readFile(paths[2]))
                shown = name;
        ASSERT_FALSE(shown.empty());

        // Clear Cache asks first; Cancel removes nothing.
        {
            DialogDriver cancel({[](QWidget* modal) {
                auto* box = qobject_cast<QMessageBox*>(modal);
                if (!box)
                    return false;
                box->button(QMessageBox::Cancel)->click();
                return true;
            }});
            ASSERT_TRUE(chooseFromMenu(app.qtWindow, "File", "Clear Cache…"));
            EXPECT_EQ(keptFiles(cacheFolder()).size(), 2u);
        }

        DialogDriver confirm({[](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            if (!box)
                return false;
            for (QAbstractButton* button : box->buttons())
                if (button->text() == "Clear Cache")
                    button->click();
            return true;
        }});
        ASSERT_TRUE(chooseFromMenu(app.qtWindow, "File", "Clear Cache…"));
        // The version on screen stays, under both its names; all else goes.
        EXPECT_EQ(keptFiles(cacheFolder()), std::vector<std::string>{shown});
        EXPECT_EQ(cacheEntries().size(), 1u);
        EXPECT_NE(app.window.statusText().find("Cleared the cache folder: removed"),
                  std::string::npos)
            << app.window.statusText();
        EXPECT_NE(app.window.statusText().find("1 copy stays while a viewer shows"),
                  std::string::npos)
            << app.window.statusText();
    });
}
