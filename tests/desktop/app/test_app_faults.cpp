// Faults of the file system under the running viewer: saves that cannot be
// written (a full disk, a folder without write permission, a missing folder,
// a folder at the target's name) and a cache folder that cannot be created,
// is not writable or sits on a full disk. Each save shows its message, loses
// no file, leaves nothing behind, and the viewer goes on: the next command
// that can succeed does. A cache folder's fault stops no open: the file is
// shown from its bytes and the status line says that no copy was kept.
//
// Permissions are checked as the ordinary user 65534 on the main thread
// (ScopedNobodyFiles), so that they hold when the suite runs as root; a full
// disk is a small tmpfs where the suite may mount one, and a file-size limit
// elsewhere.
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <memory>

#include "AppTest.h"
#include "ScratchFilesystem.h"

namespace {

bool isAsciiStl(const std::string& text) {
    return text.rfind("solid", 0) == 0 && text.find("endsolid") != std::string::npos;
}

// The save target of the delegate, set as a user sets it: Save As and the
// dialog.
[[nodiscard]] testing::AssertionResult saveAs(AppSession& app, const std::string& path) {
    DialogDriver driver({typeFileName(path)});
    if (testing::AssertionResult chosen = chooseFromMenu(app.qtWindow, "File", "Save As…"); !chosen)
        return chosen;
    if (!driver.finished())
        return testing::AssertionFailure() << "the save dialog did not take " << path;
    if (app.delegate.saveFile() != path)
        return testing::AssertionFailure() << "the save target is " << app.delegate.saveFile();
    return testing::AssertionSuccess();
}

// Waits for the one message and checks its words; the message is closed.
[[nodiscard]] testing::AssertionResult expectMessage(AppSession& app, const std::string& text,
                                                     const std::string& detail) {
    QMessageBox* box = waitForMessage(app);
    if (!box)
        return testing::AssertionFailure() << "no message came: " << text;
    const std::string shownText = box->text().toStdString();
    const std::string shownDetail = box->informativeText().toStdString();
    const size_t count = messages(app).size();
    closeMessages(app);
    if (shownText != text || shownDetail != detail || count != 1)
        return testing::AssertionFailure()
               << count << " message(s); the first says \"" << shownText << "\" / \"" << shownDetail
               << "\", expected \"" << text << "\" / \"" << detail << "\"";
    return testing::AssertionSuccess();
}

} // namespace

TEST_F(AppTest, SavesThatCannotBeWrittenShowWhyAndLoseNothing) {
    const std::string old = "the file that was there\n";
    struct Case {
        const char* name;
        const char* file;
        // Brings the fault about once the target is chosen; returns what
        // undoes it (null for nothing), or sets skip.
        std::function<std::shared_ptr<void>(const std::string& folder, std::string& skip)> fault;
        const char* reason;
    };
    const std::vector<Case> cases = {
        {"folder without write permission", "model.stl",
         [](const std::string& folder, std::string&) {
             chmod(folder.c_str(), 0555);
             return std::shared_ptr<void>(new ScopedNobodyFiles, [folder](void* p) {
                 delete static_cast<ScopedNobodyFiles*>(p);
                 chmod(folder.c_str(), 0755);
             });
         },
         "The folder is not writable."},
        {"folder removed", "model.obj",
         [](const std::string& folder, std::string&) {
             removeTree(folder);
             return std::shared_ptr<void>();
         },
         "The folder does not exist."},
        {"a folder at the name", "model.stl",
         [](const std::string& folder, std::string&) {
             unlink((folder + "/model.stl").c_str());
             mkdir((folder + "/model.stl").c_str(), 0755);
             return std::shared_ptr<void>();
         },
         "A folder has that name."},
        {"full disk", "model.obj",
         [](const std::string& folder, std::string& skip) {
             // The old file moves onto the small disk with the folder.
             const std::string keep = readFile(folder + "/model.obj");
             auto fs = std::make_shared<ScratchTmpfs>(folder, "64k");
             if (!fs->mounted()) {
                 skip = fs->whyNot();
                 return std::shared_ptr<void>();
             }
             writeFile(folder + "/model.obj", keep);
             fs->fill();
             return std::shared_ptr<void>(fs);
         },
         "The disk is full."},
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string folder = m_oFiles.file("out");
        ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
        chmod(m_oFiles.path().c_str(), 0755);
        const std::string target = folder + "/" + c.file;
        std::string skip;
        runApp([&](AppSession& app) {
            ASSERT_TRUE(saveAs(app, target));
            writeFile(target, old);
            std::shared_ptr<void> undo = c.fault(folder, skip);
            if (!skip.empty())
                return;
            const std::vector<std::string> before = folderEntries(folder);
            app.delegate.saveFile(nullptr);
            EXPECT_TRUE(
                expectMessage(app, std::string("Nemra could not save \u201c") + c.file + "\u201d.",
                              std::string(c.reason) + "\n\n" + target));
            EXPECT_EQ(app.delegate.saveFile(), target);

            EXPECT_EQ(folderEntries(folder), before);
            struct stat st;
            if (stat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
                EXPECT_EQ(readFile(target), old);
            }
            undo.reset();
            EXPECT_TRUE(messages(app).empty());
        });
        if (!skip.empty()) {
            removeTree(folder);
            GTEST_SKIP() << skip;
        }
        removeTree(folder);
    }
}

TEST_F(AppTest, SaveSucceedsAgainOnceTheFolderIsWritable) {
    const std::string folder = m_oFiles.file("out");
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    chmod(m_oFiles.path().c_str(), 0755);
    const std::string target = folder + "/model.stl";
    runApp([&](AppSession& app) {
        ASSERT_TRUE(saveAs(app, target));
        writeFile(target, "old");
        chmod(folder.c_str(), 0555);
        {
            const ScopedNobodyFiles nobody;
            app.delegate.saveFile(nullptr);
        }
        chmod(folder.c_str(), 0755);
        EXPECT_TRUE(expectMessage(app, "Nemra could not save \u201cmodel.stl\u201d.",
                                  "The folder is not writable.\n\n" + target));
        EXPECT_EQ(readFile(target), "old");
        app.delegate.saveFile(nullptr);
        EXPECT_TRUE(isAsciiStl(readFile(target)));
        EXPECT_TRUE(messages(app).empty());
    });
}

TEST_F(AppTest, CacheFolderFaultsStopNoOpenAndTheStatusLineSaysWhy) {
    // The file to open and the cache home are open to the ordinary user, so
    // that only the cache folder itself is in the way.
    chmod(m_oFiles.path().c_str(), 0755);
    const std::string path = m_oFiles.file("tall.obj");
    writeFile(path, objText(boxTriangles(0.25f, 2, 0.25f)));
    chmod(path.c_str(), 0644);
    const std::string home = cacheFolder().substr(0, cacheFolder().rfind('/'));
    chmod(home.c_str(), 0755);

    struct Case {
        const char* name;
        std::function<std::shared_ptr<void>(std::string& skip)> fault;
        const char* reason;
    };
    const std::vector<Case> cases = {
        {"cannot be created",
         [this](std::string&) {
             removeTree(cacheFolder());
             return std::make_shared<ScopedNobodyFiles>();
         },
         "the folder is not writable"},
        {"not writable",
         [this](std::string&) {
             chmod(cacheFolder().c_str(), 0755);
             return std::make_shared<ScopedNobodyFiles>();
         },
         "the folder is not writable"},
        {"a file in its place",
         [this](std::string&) {
             removeTree(cacheFolder());
             writeFile(cacheFolder(), "in the way");
             return std::shared_ptr<void>(nullptr, [this](void*) {
                 removeTree(cacheFolder());
                 mkdir(cacheFolder().c_str(), 0700);
             });
         },
         "the folder does not exist"},
        {"full disk",
         [this](std::string& skip) {
             auto fs = std::make_shared<ScratchTmpfs>(cacheFolder(), "64k");
             if (!fs->mounted()) {
                 skip = fs->whyNot();
                 return std::shared_ptr<void>();
             }
             fs->fill();
             return std::shared_ptr<void>(fs);
         },
         "the disk is full"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string skip;
        runApp([&](AppSession& app) {
            std::shared_ptr<void> undo = c.fault(skip);
            if (!skip.empty())
                return;
            app.delegate.openPath(path);
            QImage image;
            EXPECT_TRUE(waitForPicture(app, showsTallBox, image));
            undo.reset();
            EXPECT_TRUE(messages(app).empty());
            EXPECT_EQ(app.window.statusText(),
                      "12 faces, 8 vertices, 0.5 \u00d7 4 \u00d7 0.5. Copies of opened files "
                      "are not being kept: the cache folder " +
                          cacheFolder() + " cannot be written (" + c.reason + ").");
            EXPECT_EQ(app.window.title(), "Nemra \u2014 tall.obj");

            // The fault gone, the next open keeps its copy again, and says
            // nothing of it.
            chmod(cacheFolder().c_str(), 0700);
            const long long n = NemraCGLViewController::cacheFileCounter();
            app.delegate.openPath(path);
            EXPECT_TRUE(waitForPicture(app, showsTallBox, image));
            EXPECT_EQ(app.window.statusText(), "12 faces, 8 vertices, 0.5 \u00d7 4 \u00d7 0.5");
            EXPECT_EQ(readFile(cacheFolder() + "/" + std::to_string(n) + ".obj"), readFile(path));
        });
        if (!skip.empty())
            GTEST_SKIP() << skip;
    }
}

TEST_F(AppTest, ACacheHomeThatCannotBeMadeStillShowsTheCubeAndEveryFile) {
    // A file where the cache directory would be: no folder can be made there.
    const std::string blocked = m_oFiles.file("cache-home");
    writeFile(blocked, "not a folder");
    const ScopedEnv env("XDG_CACHE_HOME", blocked.c_str());
    const std::string path = m_oFiles.file("tall.obj");
    writeFile(path, objText(boxTriangles(0.25f, 2, 0.25f)));
    const int code = runApp([&](AppSession& app) {
        QImage image;
        EXPECT_TRUE(waitForPicture(
            app, [](const QImage& i) { return orangeArea(i).count > 0; }, image));
        EXPECT_EQ(app.controller.renderWindow()->m_oObject.m_oMesh.fn, 12);
        EXPECT_TRUE(messages(app).empty());
        // No cache directory can be made where a file stands.
        const std::string note =
            "Copies of opened files are not being kept: there is no cache directory.";
        EXPECT_NE(app.window.statusText().find(note), std::string::npos) << app.window.statusText();
        app.delegate.openPath(path);
        EXPECT_TRUE(waitForPicture(app, showsTallBox, image));
        EXPECT_TRUE(messages(app).empty());
        EXPECT_NE(app.window.statusText().find(note), std::string::npos) << app.window.statusText();
        EXPECT_EQ(readFile(blocked), "not a folder");
    });
    EXPECT_EQ(code, 0);
}

TEST_F(AppTest, AFileThatMayNotBeReadSaysPermissionIsDenied) {
    chmod(m_oFiles.path().c_str(), 0755);
    const std::string path = m_oFiles.file("locked.stl");
    writeFile(path, binaryStl(boxTriangles(1, 2, 1)));
    chmod(path.c_str(), 0600);
    runApp([&](AppSession& app) {
        {
            // As an ordinary user, for whom the file is another's.
            const ScopedNobodyFiles nobody;
            app.delegate.openPath(path);
        }
        EXPECT_TRUE(expectMessage(app, "Nemra could not open \u201clocked.stl\u201d.",
                                  "Permission to read the file is denied.\n\n" + path));
        // The cube stays.
        EXPECT_EQ(app.window.title(), "Nemra");
    });
}
