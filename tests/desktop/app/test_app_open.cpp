// The Open command end to end: the menu, Qt's own file dialog, the copy in
// the cache folder, the new picture, the check mark, and the message for
// every way it can fail.
#include <sys/stat.h>

#include "AppTest.h"
#include "base/NStatus.h"

namespace {

// The type is used as given, letter case included: numbered(7, "STL") is 7.STL, not 7.stl.
std::string numbered(long long n, const std::string& type) {
    return std::to_string(n) + "." + type;
}

// Only orange pixels count, so a picture that holds nothing but background is empty too.
bool empty(const QImage& image) {
    return orangeArea(image).count == 0;
}

// Opens the file with File > Open… and the dialog, as a user does.
[[nodiscard]] testing::AssertionResult openThroughTheMenu(AppSession& app,
                                                          const std::string& path) {
    // The driver must exist before the command is chosen. finished() is asked as soon as
    // chooseFromMenu returns, with no wait between, so the dialog has to be answered while the
    // command is still running.
    DialogDriver driver({typeFileName(path)});
    if (testing::AssertionResult chosen = chooseFromMenu(app.qtWindow, "File", "Open…"); !chosen)
        return chosen;
    // A dialog that the script did not expect fails the step too, even if the file name was typed.
    if (!driver.finished() || driver.unexpected() != 0)
        return testing::AssertionFailure() << "the open dialog did not take " << path;
    return testing::AssertionSuccess();
}

} // namespace

TEST_F(AppTest, OpenThroughTheMenuAndTheDialogDrawsTheNewMeshAndCopiesIt) {
    const std::string path = m_oFiles.file("tall.obj");
    writeFile(path, objText(boxTriangles(0.25f, 2, 0.25f)));
    // Read before the app starts, because the built-in cube takes this number at launch. With n =
    // 7 the cube is 7.stl and the first opened file is 7 + 1, 8.obj.
    const long long n = NemraCGLViewController::cacheFileCounter();
    runApp([&](AppSession& app) {
        // Another mode first: the new mesh comes in Flat, and the mark with it.
        ASSERT_TRUE(chooseFromMenu(app.qtWindow, "Render", "Wire"));
        ASSERT_EQ(checkedModes(app.qtWindow), std::vector<QString>{"Wire"});

        ASSERT_TRUE(openThroughTheMenu(app, path));
        EXPECT_EQ(cacheEntries(),
                  (std::vector<std::string>{numbered(n, "stl"), numbered(n + 1, "obj")}));
        EXPECT_EQ(readFile(cacheFolder() + "/" + numbered(n + 1, "obj")), readFile(path));
        QImage image;
        EXPECT_TRUE(waitForPicture(app, showsTallBox, image));
        EXPECT_GT(orangeArea(image).shades, 0);
        EXPECT_EQ(app.controller.renderWindow()->m_oObject.m_eRenderMode, Flat);
        EXPECT_EQ(checkedModes(app.qtWindow), std::vector<QString>{"Flat"});
        EXPECT_TRUE(messages(app).empty());
        // The title carries the bare file name, without its folder.
        EXPECT_EQ(app.window.title(), "Nemra \u2014 tall.obj");
    });
}

TEST_F(AppTest, CopiesAreNumberedInTurnWithEachFilesOwnType) {
    const std::string obj = m_oFiles.file("tall.obj");
    // The upper-case ending is deliberate input: the copy below has to keep it as STL.
    const std::string stl = m_oFiles.file("WIDE.STL");
    writeFile(obj, objText(boxTriangles(0.25f, 2, 0.25f)));
    writeFile(stl, binaryStl(boxTriangles(2, 0.25f, 0.25f)));
    const long long n = NemraCGLViewController::cacheFileCounter();
    runApp([&](AppSession& app) {
        QImage image;
        ASSERT_TRUE(openThroughTheMenu(app, obj));
        EXPECT_TRUE(waitForPicture(app, showsTallBox, image));
        ASSERT_TRUE(openThroughTheMenu(app, stl));
        // Tall and wide boxes alternate so that the picture left by the previous open cannot
        // satisfy the next wait.
        EXPECT_TRUE(waitForPicture(app, showsWideBox, image));
        // The same file again: a new copy under the next number.
        ASSERT_TRUE(openThroughTheMenu(app, obj));
        EXPECT_TRUE(waitForPicture(app, showsTallBox, image));
        EXPECT_EQ(cacheEntries(),
                  (std::vector<std::string>{numbered(n, "stl"), numbered(n + 1, "obj"),
                                            numbered(n + 2, "STL"), numbered(n + 3, "obj")}));
        EXPECT_EQ(readFile(cacheFolder() + "/" + numbered(n + 2, "STL")), readFile(stl));
    });
}

TEST_F(AppTest, ADamagedFileShowsAMessageAndKeepsWhatIsShown) {
    const std::string broken = m_oFiles.file("broken.stl");
    // A binary STL that promises five facets and holds half of one.
    std::string bytes = binaryStl(boxTriangles(1, 1, 1)).substr(0, 84 + 25);
    // Byte 80 is the low byte of the little-endian facet count that follows the 80-byte header.
    // The box wrote 12 there, so the three higher bytes are already zero and the count becomes 5.
    // The 25 bytes after offset 84 are half of one 50-byte facet, hence "0 of the 5".
    bytes[80] = 5;
    writeFile(broken, bytes);
    const std::string good = m_oFiles.file("tall.obj");
    writeFile(good, objText(boxTriangles(0.25f, 2, 0.25f)));
    runApp([&](AppSession& app) {
        ASSERT_TRUE(chooseFromMenu(app.qtWindow, "Render", "Wire"));
        // Turn and zoom leave their starting values first; otherwise a failed open that reset them
        // would go unnoticed.
        app.controller.moveX(30, 20);
        app.controller.zoom(5);
        // A reference, so the checks after the failed open read the live object, while pos and rot
        // are copies taken before it.
        const NObject& object = app.controller.renderWindow()->m_oObject;
        const vcg::Point3f pos = object.m_oPos;
        const vcg::Point3f rot = object.m_oRot;
        const std::string status = app.window.statusText();
        ASSERT_TRUE(openThroughTheMenu(app, broken));
        QMessageBox* box = waitForMessage(app);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text().toStdString(), "Nemra could not open \u201cbroken.stl\u201d.");
        EXPECT_TRUE(box->informativeText().startsWith(
            "The file is damaged or not a mesh: the file ends after 0 of the 5 facets its "
            "header promises."))
            << box->informativeText().toStdString();
        // The cube stays as it was: its mesh, mode, turn and zoom, the title
        // and the status line. (The message goes first: it covers the
        // middle of the view.)
        closeMessages(app);
        QImage image;
        EXPECT_TRUE(waitForPicture(
            app, [](const QImage& i) { return !empty(i); }, image));
        // Twelve is two triangles for each of the cube's six sides. Another box would give the
        // same number, so the title is checked as well.
        EXPECT_EQ(object.m_oMesh.fn, 12);
        EXPECT_EQ(object.m_eRenderMode, Wire);
        EXPECT_EQ(object.m_oPos, pos);
        EXPECT_EQ(object.m_oRot, rot);
        EXPECT_EQ(checkedModes(app.qtWindow), std::vector<QString>{"Wire"});
        EXPECT_EQ(app.window.title(), "Nemra");
        EXPECT_EQ(app.window.statusText(), status);

        // A failed open must not block the next one, which replaces the cube as usual.
        ASSERT_TRUE(openThroughTheMenu(app, good));
        EXPECT_TRUE(waitForPicture(app, showsTallBox, image));
        EXPECT_TRUE(messages(app).empty());
    });
}

TEST_F(AppTest, EveryFailureOfTheOpenRoadIsShownNamingTheFile) {
    struct Case {
        const char* name;
        std::function<std::string()> prepare; // gives the path to open
        // Compared with startsWith, so the message may go on after this text.
        const char* detail;                   // how the detail starts
        // True where the fault lies in the content or type, which is found after the file was
        // copied. A missing path or a folder is refused before that and leaves no entry.
        bool copied;                          // a copy lands in the cache
    };
    const Case cases[] = {
        {"empty",
         [this] {
             writeFile(m_oFiles.file("empty.stl"), "");
             return m_oFiles.file("empty.stl");
         },
         "The file is empty.", true},
        {"missing", [this] { return m_oFiles.file("missing.obj"); }, "The file does not exist.",
         false},
        {"a folder",
         [this] {
             // The folder's name ends in .stl, so the refusal has to come from what it is and not
             // from its ending.
             mkdir(m_oFiles.file("folder.stl").c_str(), 0700);
             return m_oFiles.file("folder.stl");
         },
         "It is a folder, not a file.", false},
        {"a binary STL cut short",
         [this] {
             const std::string whole = binaryStl(boxTriangles(1, 2, 1));
             // 80 bytes of header, 4 of count and seven whole 50-byte facets make 434 bytes. The
             // count still says 12, which gives "7 of the 12".
             writeFile(m_oFiles.file("cut.stl"), whole.substr(0, 84 + 7 * 50));
             return m_oFiles.file("cut.stl");
         },
         "The file is damaged or not a mesh: the file ends after 7 of the 12 facets its header "
         "promises.",
         true},
        {"an OBJ face past its vertices",
         [this] {
             // OBJ numbers its vertices from 1, so 1 and 2 are good here and 40 is past the three
             // that exist. The face stands on the fourth line, which the message names.
             writeFile(m_oFiles.file("index.obj"), "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 40\n");
             return m_oFiles.file("index.obj");
         },
         "The file is damaged or not a mesh: line 4: a face refers to vertex 40 of 3.", true},
        {"not a mesh type",
         [this] {
             writeFile(m_oFiles.file("notes.txt"), "text\n");
             return m_oFiles.file("notes.txt");
         },
         "Not an STL, OBJ, PLY, OFF, 3MF, glTF, GLB, AMF, STEP or IGES file.", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        runApp([&](AppSession& app) {
            const std::string path = c.prepare();
            // Counted once the app is running, so the cube's own copy is already included and only
            // the opened file can add one.
            const size_t before = cacheEntries().size();
            app.delegate.openPath(path);
            QMessageBox* box = waitForMessage(app);
            ASSERT_NE(box, nullptr);
            // If the path had no slash, npos + 1 would wrap to 0 and the whole path would be the
            // name.
            const std::string name = path.substr(path.find_last_of('/') + 1);
            EXPECT_EQ(box->text().toStdString(), "Nemra could not open \u201c" + name + "\u201d.");
            EXPECT_TRUE(box->informativeText().startsWith(c.detail))
                << box->informativeText().toStdString();
            EXPECT_EQ(cacheEntries().size(), before + (c.copied ? 1 : 0));
            // The cube stays shown.
            closeMessages(app);
            EXPECT_EQ(app.controller.renderWindow()->m_oObject.m_oMesh.fn, 12);
            QImage image;
            EXPECT_TRUE(waitForPicture(
                app, [](const QImage& i) { return !empty(i); }, image));
            EXPECT_EQ(checkedModes(app.qtWindow), std::vector<QString>{"Flat"});
        });
        // Each case starts from an empty cache. This runs even after a failed ASSERT above, since
        // that returns from the lambda only.
        removeTree(cacheFolder());
    }
}

TEST_F(AppTest, ACopyThatCannotBeWrittenNeverShowsAnOlderFileOfThatName) {
    const std::string path = m_oFiles.file("tall.obj");
    writeFile(path, objText(boxTriangles(0.25f, 2, 0.25f)));
    runApp([&](AppSession& app) {
        // What an earlier launch could have left under the next number.
        const long long next = NemraCGLViewController::cacheFileCounter();
        // The cube has already taken its number by now, so this is the name the next copy would
        // get.
        const std::string stale = cacheFolder() + "/" + numbered(next, "obj");
        writeFile(stale, objText(boxTriangles(2, 0.25f, 0.25f)));
        {
            // The limit lasts for this block only and plays the full disk during the open; it is
            // gone before the picture is awaited.
            const FileSizeLimit full(64);
            app.delegate.openPath(path);
        }
        // The file's own bytes are shown, neither the wide box left behind
        // nor half a copy, and the status line says the copy was not kept.
        QImage image;
        EXPECT_TRUE(waitForPicture(app, showsTallBox, image));
        EXPECT_TRUE(messages(app).empty());
        EXPECT_NE(app.window.statusText().find("the cache folder " + cacheFolder() +
                                               " cannot be written (the disk is full)."),
                  std::string::npos)
            << app.window.statusText();
        // The older file keeps its bytes: the failed copy neither replaced nor shortened it.
        EXPECT_EQ(readFile(stale), objText(boxTriangles(2, 0.25f, 0.25f)));
    });
}

TEST_F(AppTest, ACancelledOpenChangesNothing) {
    runApp([&](AppSession& app) {
        // Wire is not the mode a new mesh comes in, so an open that went ahead by mistake would
        // show in the check mark.
        ASSERT_TRUE(chooseFromMenu(app.qtWindow, "Render", "Wire"));
        QImage before;
        ASSERT_TRUE(waitForPicture(
            app, [](const QImage& i) { return orangeArea(i).count > 0; }, before));
        const std::vector<std::string> entries = cacheEntries();
        DialogDriver driver({cancelDialog()});
        ASSERT_TRUE(chooseFromMenu(app.qtWindow, "File", "Open…"));
        EXPECT_TRUE(driver.finished());
        EXPECT_EQ(cacheEntries(), entries);
        EXPECT_EQ(checkedModes(app.qtWindow), std::vector<QString>{"Wire"});
        EXPECT_TRUE(messages(app).empty());
        // The same scene drawn again: the picture of before, once the
        // dialog's pixels are gone.
        QImage after;
        // QImage compares pixel by pixel, so a changed mesh, mode or position would keep this from
        // matching until the wait gives up.
        EXPECT_TRUE(waitForPicture(
            app, [&](const QImage& i) { return i == before; }, after));
    });
}

TEST_F(AppTest, ACacheFolderDeletedWhileRunningIsMadeAgainOwnerOnly) {
    const std::string path = m_oFiles.file("tall.obj");
    writeFile(path, objText(boxTriangles(0.25f, 2, 0.25f)));
    runApp([&](AppSession& app) {
        // The cube's copy goes with the folder, which is why one entry is expected below and not
        // two.
        removeTree(cacheFolder());
        app.delegate.openPath(path);
        struct stat st;
        // An ASSERT, because st holds nothing usable when stat fails.
        ASSERT_EQ(stat(cacheFolder().c_str(), &st), 0);
        EXPECT_TRUE(S_ISDIR(st.st_mode));
        // The mask drops the file type but keeps the set-id and sticky bits, so a right beyond the
        // owner's three fails the check.
        EXPECT_EQ(st.st_mode & 07777, 0700u);
        EXPECT_EQ(cacheEntries().size(), 1u);
        QImage image;
        EXPECT_TRUE(waitForPicture(app, showsTallBox, image));
    });
}

// A file without an ending, or with the ending of another type read, opens as
// the type its first bytes show, and the status line says it was read so.
TEST_F(AppTest, AFileWhoseNameHidesItsTypeOpensByItsBytesAndSaysSo) {
    const struct {
        const char* name;
        const char* note;
    } cases[] = {
        {"scan", ". Its bytes are STL: read as STL"},
        {"scan.ply", ". Its bytes are STL, though its name ends in .ply: read as STL"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = m_oFiles.file(c.name);
        // The arguments are half sizes: 1, 2 and 0.25 give the 2 × 4 × 0.5 of the status line. The
        // STL stores 36 separate corners for its 12 facets, and the expected 8 vertices mean that
        // equal corners were merged.
        writeFile(path, binaryStl(boxTriangles(1, 2, 0.25f)));
        // The path goes in as a launch argument, so the file is open by the time the body runs and
        // nothing has to be waited for.
        runApp(
            [&](AppSession& app) {
                EXPECT_TRUE(messages(app).empty());
                EXPECT_EQ(app.window.statusText(),
                          std::string("12 faces, 8 vertices, 2 \u00d7 4 \u00d7 0.5") + c.note);
                EXPECT_EQ(app.window.title(), std::string("Nemra \u2014 ") + c.name);
            },
            {path});
    }
}
