// Save and Save As end to end: Qt's save dialog, the ending the panel adds,
// the save target that Save writes to again without asking, and the message
// of a failed save, which loses nothing.
#include <QKeySequence>

#include "AppTest.h"

namespace {

int count(const std::string& text, const std::string& word) {
    int n = 0;
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1))
        ++n;
    return n;
}

bool isAsciiStlOfTwelveFacets(const std::string& text) {
    return text.rfind("solid", 0) == 0 && count(text, "facet normal") == 12 &&
           count(text, "endsolid") == 1;
}

// Presses the shortcut in the window, as a user does.
void press(AppSession& app, const char* shortcut) {
    app.qtWindow.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&app.qtWindow));
    const QKeySequence keys(shortcut);
    QTest::keySequence(&app.qtWindow, keys);
}

} // namespace

TEST_F(AppTest, SaveAsAppendsStlToABareNameAndSaveWritesThereAgainWithoutAsking) {
    const std::string typed = m_oFiles.file("saved");
    const std::string target = typed + ".stl";
    runApp([&](AppSession& app) {
        {
            DialogDriver driver({typeFileName(typed)});
            ASSERT_TRUE(chooseFromMenu(app.qtWindow, "File", "Save As…"));
            EXPECT_TRUE(driver.finished());
        }
        EXPECT_EQ(app.delegate.saveFile(), target);
        EXPECT_TRUE(isAsciiStlOfTwelveFacets(readFile(target))) << readFile(target);
        EXPECT_EQ(m_oFiles.entries(), std::vector<std::string>{"saved.stl"});

        writeFile(target, "changed since");
        {
            DialogDriver noDialog;
            press(app, "Ctrl+S");
            EXPECT_TRUE(waitFor([&] { return readFile(target) != "changed since"; }));
            EXPECT_EQ(noDialog.unexpected(), 0);
        }
        EXPECT_TRUE(isAsciiStlOfTwelveFacets(readFile(target)));

        // Another mesh opened: Save still writes to the same target.
        const std::string other = m_oFiles.file("other.obj");
        writeFile(other, objText(boxTriangles(0.25f, 2, 0.25f)));
        app.delegate.openPath(other);
        const std::string cubeText = readFile(target);
        {
            DialogDriver noDialog;
            ASSERT_TRUE(chooseFromMenu(app.qtWindow, "File", "Save"));
            EXPECT_EQ(noDialog.unexpected(), 0);
        }
        const std::string tallText = readFile(target);
        EXPECT_TRUE(isAsciiStlOfTwelveFacets(tallText));
        EXPECT_NE(tallText, cubeText);
        EXPECT_NE(tallText.find("2.0"), std::string::npos) << tallText;
        EXPECT_TRUE(messages(app).empty());
    });
}

TEST_F(AppTest, SaveBeforeAnySaveAsAsksAndACancelledSaveAsKeepsTheTarget) {
    const std::string first = m_oFiles.file("first.obj");
    runApp([&](AppSession& app) {
        {
            DialogDriver driver({typeFileName(first)});
            press(app, "Ctrl+S");
            EXPECT_TRUE(driver.finished());
        }
        EXPECT_EQ(app.delegate.saveFile(), first);
        const std::string obj = readFile(first);
        EXPECT_EQ(count(obj, "\nf "), 12) << obj;
        EXPECT_EQ(count(obj, "mtllib"), 0);

        {
            DialogDriver driver({cancelDialog()});
            press(app, "Ctrl+Shift+S");
            EXPECT_TRUE(driver.finished());
        }
        EXPECT_EQ(app.delegate.saveFile(), first);
        EXPECT_EQ(m_oFiles.entries(), std::vector<std::string>{"first.obj"});
    });
}

TEST_F(AppTest, AFailedSaveShowsTheMessageAndLeavesTheOldFileUnchanged) {
    const std::string target = m_oFiles.file("kept.stl");
    runApp([&](AppSession& app) {
        {
            DialogDriver driver({typeFileName(target)});
            ASSERT_TRUE(chooseFromMenu(app.qtWindow, "File", "Save As…"));
        }
        ASSERT_EQ(app.delegate.saveFile(), target);
        writeFile(target, "the old file");

        {
            const FileSizeLimit full(64);
            app.delegate.saveFile(nullptr);
        }

        QMessageBox* box = waitForMessage(app);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text().toStdString(), "Nemra could not save \u201ckept.stl\u201d.");
        EXPECT_EQ(box->informativeText().toStdString(), "The disk is full.\n\n" + target);
        EXPECT_EQ(readFile(target), "the old file");
        EXPECT_EQ(m_oFiles.entries(), std::vector<std::string>{"kept.stl"});
        // The target stays for the next Save, which can succeed.
        EXPECT_EQ(app.delegate.saveFile(), target);
        closeMessages(app);
        app.delegate.saveFile(nullptr);
        EXPECT_TRUE(isAsciiStlOfTwelveFacets(readFile(target)));
        EXPECT_TRUE(messages(app).empty());
    });
}
