// Save and Save As end to end: Qt's save dialog, the name it proposes, the
// ending the panel adds, the save target that Save writes to again without
// asking until another mesh is opened (a reload of the shown file keeps it),
// the status line after a save, and the message of a failed save, which
// loses nothing.
#include <sys/stat.h>

#include <QFileDialog>
#include <QKeySequence>
#include <QLineEdit>

#include "AppTest.h"
#include "base/NStatus.h"
#include "formats/NMeshLoad.h"

namespace {

// Drives saving through a running app and checks the outcome in the delegate's save target, the
// bytes on disk, and the status line or message box. A test hands DialogDriver its steps before
// the menu choice or key press that opens the dialog, as they must be finished when that call
// returns; a driver without steps counts dialogs that should not appear. The target is the state
// that links one save to the next: saveFile() reads it, and saveFile(nullptr) performs a Save.
// Files are overwritten with marker text between saves, so that a new write can be told from the
// old one.
int count(const std::string& text, const std::string& word) {
    int n = 0;
    // The search goes on one character after the start of each match, so overlapping matches count
    // too: "aa" is found twice in "aaa".
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1))
        ++n;
    return n;
}

bool isAsciiStlOfTwelveFacets(const std::string& text) {
    // rfind with position 0 can match only at the start, which makes it a prefix test. Twelve
    // facets are the cube's six sides at two triangles each, and the single "endsolid" shows that
    // the text was written to its end.
    return text.rfind("solid", 0) == 0 && count(text, "facet normal") == 12 &&
           count(text, "endsolid") == 1;
}

// Reads the path the file dialog proposes (its folder and the name in its
// name field), for a step after it to answer the dialog.
DialogDriver::Step proposedPath(std::string& path) {
    // The step keeps a reference to the caller's string, which must therefore outlive the driver.
    // It returns false, leaving the string alone, as long as no visible file dialog is there to
    // read.
    return [&path](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        // "fileNameEdit" is the object name inside Qt's own file dialog; a native dialog has no
        // such child, and the step would then never succeed.
        auto* edit = dialog ? dialog->findChild<QLineEdit*>("fileNameEdit") : nullptr;
        if (!edit || !dialog->isVisible())
            return false;
        path = dialog->directory().absoluteFilePath(edit->text()).toStdString();
        return true;
    };
}

} // namespace

TEST_F(AppTest, SaveAsAppendsStlToABareNameAndSaveWritesThereAgainWithoutAsking) {
    const std::string typed = m_oFiles.file("saved");
    const std::string target = typed + ".stl";
    runApp([&](AppSession& app) {
        {
            // The name is typed without an ending, so the ".stl" expected below can only have been
            // added by the app.
            DialogDriver driver({typeFileName(typed)});
            ASSERT_TRUE(chooseFromMenu(app.qtWindow, "File", "Save As…"));
            EXPECT_TRUE(driver.finished());
        }
        EXPECT_EQ(app.delegate.saveFile(), target);
        EXPECT_TRUE(isAsciiStlOfTwelveFacets(readFile(target))) << readFile(target);
        EXPECT_EQ(m_oFiles.entries(), std::vector<std::string>{"saved.stl"});

        // The file already holds the right mesh, so a second save of it would leave no trace. The
        // marker makes the write visible.
        writeFile(target, "changed since");
        {
            DialogDriver noDialog;
            press(app, "Ctrl+S");
            EXPECT_TRUE(waitFor([&] { return readFile(target) != "changed since"; }));
            EXPECT_EQ(noDialog.unexpected(), 0);
        }
        EXPECT_TRUE(isAsciiStlOfTwelveFacets(readFile(target)));

        EXPECT_EQ(app.window.statusText(), "Saved saved.stl");

        // Another mesh opened, from another folder: the target is forgotten,
        // for it holds another model. Save asks, proposing the shown file's
        // name in the folder of the last save.
        ASSERT_EQ(mkdir(m_oFiles.file("elsewhere").c_str(), 0700), 0);
        const std::string other = m_oFiles.file("elsewhere/other.obj");
        writeFile(other, objText(boxTriangles(0.25f, 2, 0.25f)));
        app.delegate.openPath(other);
        // An empty string means that there is no target, so the next Save has to ask.
        EXPECT_EQ(app.delegate.saveFile(), "");
        // Taken before the dialog, to show afterwards that the cancelled Save did not touch the
        // earlier cube.
        const std::string cubeText = readFile(target);
        std::string proposed;
        {
            // The order matters: the proposal has to be read before the next step closes the
            // dialog.
            DialogDriver driver({proposedPath(proposed), cancelDialog()});
            ASSERT_TRUE(chooseFromMenu(app.qtWindow, "File", "Save"));
            EXPECT_TRUE(driver.finished());
            EXPECT_EQ(driver.unexpected(), 0);
        }
        // The folder comes from the last save and the name from the opened file, so the proposal
        // is a path that neither of them had: not in "elsewhere", and not "saved".
        EXPECT_EQ(proposed, m_oFiles.file("other.obj"));
        EXPECT_EQ(readFile(target), cubeText);
        EXPECT_EQ(app.delegate.saveFile(), "");
        EXPECT_TRUE(messages(app).empty());
    });
}

TEST_F(AppTest, AReloadKeepsTheSaveTargetAndSaveWritesTheReloadedMesh) {
    const std::string model = m_oFiles.file("model.stl");
    writeFile(model, binaryStl(boxTriangles(1, 1, 1)));
    const std::string target = m_oFiles.file("saved.stl");
    runApp(
        [&](AppSession& app) {
            // A reference to the live mesh, so the box read through it follows the reload. The
            // first size, 2, comes from a y argument of 1: boxTriangles takes half sizes, and the
            // 3 written later gives 6.
            const Nemra& shown = app.controller.renderWindow()->m_oObject.m_oMesh;
            ASSERT_FLOAT_EQ(shown.bbox.DimY(), 2.0f);
            {
                DialogDriver driver({typeFileName(target)});
                ASSERT_TRUE(chooseFromMenu(app.qtWindow, "File", "Save As…"));
                EXPECT_TRUE(driver.finished());
            }
            ASSERT_EQ(app.delegate.saveFile(), target);

            // The shown file changed on disk: Reload on Change shows it
            // again, the same model, whose target stays.
            writeFile(model, binaryStl(boxTriangles(1, 3, 1)));
            // The reload comes by itself some time after the write, so it is waited for with a
            // limit of its own. The exact comparison works because 6 and its halves have exact
            // float values.
            ASSERT_TRUE(waitFor([&] { return shown.bbox.DimY() == 6.0f; }, 8000));
            EXPECT_EQ(app.delegate.saveFile(), target);
            writeFile(target, "changed since");
            {
                DialogDriver noDialog;
                press(app, "Ctrl+S");
                EXPECT_TRUE(waitFor([&] { return readFile(target) != "changed since"; }));
                EXPECT_EQ(noDialog.unexpected(), 0);
            }
            Nemra saved;
            // Reading the target back tells the two meshes apart: a height of 6 is the reloaded
            // one, where the mesh first saved there had 2. The facet count is 12 for both and
            // would not show it.
            ASSERT_EQ(loadMesh(saved, target.c_str()), NStatusOk);
            EXPECT_EQ(saved.fn, 12);
            EXPECT_FLOAT_EQ(saved.bbox.DimY(), 6.0f);
            EXPECT_EQ(app.window.statusText(), "Saved saved.stl");
            EXPECT_TRUE(messages(app).empty());
        },
        {model});
}

TEST_F(AppTest, SaveAsProposesTheOpenedFilesNameInItsFolderBeforeAnySave) {
    ASSERT_EQ(mkdir(m_oFiles.file("models").c_str(), 0700), 0);
    // The folder below the root and the capital ending are both part of the test: the proposal
    // must keep the folder and the letter case.
    const std::string model = m_oFiles.file("models/part.STL");
    writeFile(model, binaryStl(boxTriangles(1, 2, 1)));
    runApp(
        [&](AppSession& app) {
            std::string proposed;
            // No save has happened in this run, so there is no last folder to propose, and the
            // opened file's own is used.
            DialogDriver driver({proposedPath(proposed), cancelDialog()});
            press(app, "Ctrl+Shift+S");
            EXPECT_TRUE(driver.finished());
            EXPECT_EQ(proposed, model);
        },
        {model});
}

// The filter follows the type in the name, not the variant the file was stored in: the PLY here is
// ASCII and gets "PLY (binary)", while the STL is binary and gets "STL (ASCII)".
TEST_F(AppTest, SaveAsShowsTheFilterOfTheTypeOfTheNameItProposes) {
    const struct {
        const char* name;
        std::string bytes;
        const char* filter;
    } cases[] = {
        {"part.ply",
         "ply\nformat ascii 1.0\nelement vertex 3\nproperty float x\nproperty float y\n"
         "property float z\nelement face 1\nproperty list uchar int vertex_indices\n"
         "end_header\n0 0 0\n1 0 0\n0 1 0\n3 0 1 2\n",
         "PLY (binary)"},
        {"part.obj", objText(boxTriangles(1, 2, 1)), "OBJ"},
        {"part.stl", binaryStl(boxTriangles(1, 2, 1)), "STL (ASCII)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string model = m_oFiles.file(c.name);
        writeFile(model, c.bytes);
        // Each case is a run of its own with the file as launch argument, so the model is shown
        // without an earlier one having been opened in the session.
        runApp(
            [&](AppSession& app) {
                QString filter;
                std::string proposed;
                DialogDriver driver({[&filter](QWidget* modal) {
                                         auto* dialog = qobject_cast<QFileDialog*>(modal);
                                         if (!dialog || !dialog->isVisible())
                                             return false;
                                         // Read while the dialog is still open; the last step
                                         // cancels it, and nothing is written.
                                         filter = dialog->selectedNameFilter();
                                         return true;
                                     },
                                     proposedPath(proposed), cancelDialog()});
                press(app, "Ctrl+Shift+S");
                EXPECT_TRUE(driver.finished());
                EXPECT_EQ(proposed, model);
                // Only the start is compared, because the file patterns follow the label in
                // brackets.
                EXPECT_TRUE(filter.startsWith(c.filter)) << filter.toStdString();
            },
            {model});
    }
}

TEST_F(AppTest, SaveAndSaveAsAreDisabledWhileTheMeshHoldsNothing) {
    const std::string nothing = m_oFiles.file("nothing.ply");
    // A well-formed file with no vertices and no face element: it opens without a message but
    // leaves nothing to save.
    writeFile(nothing, "ply\nformat ascii 1.0\nelement vertex 0\nproperty float x\n"
                       "property float y\nproperty float z\nend_header\n");
    const std::string box = m_oFiles.file("box.stl");
    writeFile(box, binaryStl(boxTriangles(1, 2, 1)));
    runApp(
        [&](AppSession& app) {
            // Guards the premise. If the file were refused, the built-in cube could be on show,
            // and the checks below would test something else.
            ASSERT_EQ(app.controller.renderWindow()->vertexCount(), 0);
            for (const char* title : {"Save", "Save As…"}) {
                QAction* item = menuAction(app.qtWindow, "File", title);
                ASSERT_NE(item, nullptr);
                EXPECT_FALSE(item->isEnabled()) << title;
            }
            {
                // Neither key brings up the dialog.
                DialogDriver driver;
                press(app, "Ctrl+S");
                press(app, "Ctrl+Shift+S");
                // Lets events that the key presses left in the queue run, so that a dialog opened
                // late is still counted.
                QTest::qWait(0);
                EXPECT_EQ(driver.unexpected(), 0);
            }
            EXPECT_TRUE(messages(app).empty());
            app.delegate.openPath(box);
            // The items must come back as soon as a mesh with content is opened, not just start
            // out disabled.
            for (const char* title : {"Save", "Save As…"})
                EXPECT_TRUE(menuAction(app.qtWindow, "File", title)->isEnabled()) << title;
        },
        {nothing});
}

TEST_F(AppTest, SavingAnEmptySceneSaysNothingToSaveAndKeepsTheFile) {
    const std::string target = m_oFiles.file("kept.stl");
    runApp([&](AppSession& app) {
        {
            DialogDriver driver({typeFileName(target)});
            ASSERT_TRUE(chooseFromMenu(app.qtWindow, "File", "Save As…"));
        }
        ASSERT_EQ(app.delegate.saveFile(), target);
        writeFile(target, "the user's model");
        // The scene as it is before any mesh is shown.
        app.controller.renderWindow()->m_oObject.m_oMesh.Clear();
        // Called directly and not through the menu, so it is the save itself that has to refuse,
        // whatever state the menu item is in.
        app.delegate.saveFile(nullptr);
        QMessageBox* box = waitForMessage(app);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text().toStdString(), "Nemra could not save \u201ckept.stl\u201d.");
        EXPECT_EQ(box->informativeText().toStdString(), "Nothing to save.\n\n" + target);
        closeMessages(app);
        EXPECT_EQ(readFile(target), "the user's model");
        // The refusal must not leave a second file beside the target, such as a half-written one.
        EXPECT_EQ(m_oFiles.entries(), std::vector<std::string>{"kept.stl"});
    });
}

TEST_F(AppTest, SaveBeforeAnySaveAsAsksAndACancelledSaveAsKeepsTheTarget) {
    const std::string first = m_oFiles.file("first.obj");
    runApp([&](AppSession& app) {
        {
            DialogDriver driver({typeFileName(first)});
            // Without a target the Save key has to bring up the dialog, which the driver answers.
            // From then on the chosen path is the target.
            press(app, "Ctrl+S");
            EXPECT_TRUE(driver.finished());
        }
        EXPECT_EQ(app.delegate.saveFile(), first);
        const std::string obj = readFile(first);
        // Each triangle is one line that begins with "f ". The newline in the pattern keeps an "f
        // " elsewhere in a line from being counted.
        EXPECT_EQ(count(obj, "\nf "), 12) << obj;
        EXPECT_EQ(count(obj, "mtllib"), 0);

        {
            DialogDriver driver({cancelDialog()});
            press(app, "Ctrl+Shift+S");
            EXPECT_TRUE(driver.finished());
        }
        // Cancelling must neither clear the target nor create a file.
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
            // Files can grow to 64 bytes while this object lives, far less than twelve facets of
            // ASCII STL need, so the write fails partway. The block ends the limit before the Save
            // further down, which has to succeed.
            const FileSizeLimit full(64);
            app.delegate.saveFile(nullptr);
        }

        QMessageBox* box = waitForMessage(app);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text().toStdString(), "Nemra could not save \u201ckept.stl\u201d.");
        EXPECT_EQ(box->informativeText().toStdString(), "The disk is full.\n\n" + target);
        // The old content is still whole although writing had begun, and the folder holds no
        // partial file.
        EXPECT_EQ(readFile(target), "the old file");
        EXPECT_EQ(m_oFiles.entries(), std::vector<std::string>{"kept.stl"});
        // The target stays for the next Save, which can succeed.
        EXPECT_EQ(app.delegate.saveFile(), target);
        closeMessages(app);
        // The same call as before, now without the limit: the kept target is enough, and no dialog
        // is needed.
        app.delegate.saveFile(nullptr);
        EXPECT_TRUE(isAsciiStlOfTwelveFacets(readFile(target)));
        EXPECT_TRUE(messages(app).empty());
    });
}

TEST_F(AppTest, SaveAsWritesTheTypeOfTheFilterShownAndSaveKeepsIt) {
    const auto showFilter = [](const QString& label) -> DialogDriver::Step {
        // The label is captured by value because the step runs after showFilter has returned.
        return [label](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            if (!dialog)
                return false;
            for (const QString& filter : dialog->nameFilters())
                if (filter.startsWith(label + " ("))
                    dialog->selectNameFilter(filter);
            return true;
        };
    };
    const std::string binary = m_oFiles.file("binary");
    const std::string ply = m_oFiles.file("mesh");
    runApp([&](AppSession& app) {
        {
            // The filter is set first, since typing the name also accepts the dialog. The bare
            // name then takes its ending from that filter.
            DialogDriver driver({showFilter("STL (binary)"), typeFileName(binary)});
            ASSERT_TRUE(chooseFromMenu(app.qtWindow, "File", "Save As…"));
            EXPECT_TRUE(driver.finished());
        }
        EXPECT_EQ(app.delegate.saveFile(), binary + ".stl");
        // A binary STL has an 80-byte header, a 4-byte count and 50 bytes for each facet: 84 + 50
        // * 12 = 684 bytes.
        EXPECT_EQ(readFile(binary + ".stl").size(), 84u + 50u * 12u);
        writeFile(binary + ".stl", "changed since");
        {
            DialogDriver noDialog;
            press(app, "Ctrl+S");
            EXPECT_TRUE(waitFor([&] { return readFile(binary + ".stl") != "changed since"; }));
            EXPECT_EQ(noDialog.unexpected(), 0);
        }
        // The ending .stl alone does not tell binary from ASCII, so the same size shows that the
        // choice made in the dialog was remembered along with the path.
        EXPECT_EQ(readFile(binary + ".stl").size(), 84u + 50u * 12u);

        {
            DialogDriver driver({showFilter("PLY (binary)"), typeFileName(ply)});
            ASSERT_TRUE(chooseFromMenu(app.qtWindow, "File", "Save As…"));
            EXPECT_TRUE(driver.finished());
        }
        // The header's second line shows that the binary form was written, and the ending shows
        // that the new filter replaced the STL choice of the first save.
        EXPECT_EQ(readFile(ply + ".ply").rfind("ply\nformat binary_little_endian 1.0\n", 0), 0u);
        EXPECT_TRUE(messages(app).empty());
    });
}

// A save into a type that cannot keep the mesh's colours writes the file,
// and the status line says what was not kept.
TEST_F(AppTest, ASaveThatCannotKeepTheColoursSaysSoAndWrites) {
    const std::string model = m_oFiles.file("faces.off");
    // One triangle; the three numbers after its vertex indexes are the face's colour, which gives
    // the mesh something that the STL save drops.
    writeFile(model, "OFF\n3 1 0\n0 0 0\n1 0 0\n0 1 0\n3 0 1 2 255 0 0\n");
    const std::string target = m_oFiles.file("plain.stl");
    runApp(
        [&](AppSession& app) {
            {
                DialogDriver driver({typeFileName(target)});
                ASSERT_TRUE(chooseFromMenu(app.qtWindow, "File", "Save As…"));
                EXPECT_TRUE(driver.finished());
            }
            EXPECT_EQ(app.delegate.saveFile(), target);
            Nemra saved;
            // The file is complete and readable, so the lost colours did not turn the save into a
            // failure.
            ASSERT_EQ(loadMesh(saved, target.c_str()), NStatusOk);
            EXPECT_EQ(saved.fn, 1);
            EXPECT_EQ(app.window.statusText(),
                      "Saved plain.stl. Not kept in STL: the faces' colours.");
            // The loss is told in the status line alone; no message box interrupts the user.
            EXPECT_TRUE(messages(app).empty());
        },
        {model});
}
