// The open and save panels, driven through Qt's own file dialog the way a
// user would: a name typed into the dialog, Return, and the answers to the
// questions it asks.
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <deque>
#include <set>

#include "DesktopTest.h"
#include "PlatformFileTypes.h"
#include "PlatformPanels.h"
#include "TestFiles.h"

namespace {

// Steps run one after the other on the modal dialogs that come up while a
// panel runs. A step answers false to be tried again a moment later (the
// dialog is not ready yet). Whatever is still open after the steps, or after
// ten seconds, is cancelled, so that runModal always returns.
class DialogDriver {
public:
    using Step = std::function<bool(QWidget* modal)>;

    explicit DialogDriver(std::deque<Step> steps) : m_oSteps(std::move(steps)) {
        m_oTimer.setInterval(20);
        QObject::connect(&m_oTimer, &QTimer::timeout, [this] { tick(); });
        m_oTimer.start();
    }

    bool finished() const { return m_oSteps.empty(); }

private:
    void tick() {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        if (m_oSteps.empty() || ++m_iTicks > 500) {
            if (!m_oSteps.empty()) {
                const auto* box = qobject_cast<QMessageBox*>(modal);
                ADD_FAILURE() << "gave up with " << m_oSteps.size() << " steps left on a "
                              << modal->metaObject()->className()
                              << (box ? ": " + box->text().toStdString() : std::string());
            }
            if (auto* dialog = qobject_cast<QDialog*>(modal))
                dialog->reject();
            return;
        }
        if (m_oSteps.front()(modal))
            m_oSteps.pop_front();
    }

    std::deque<Step> m_oSteps;
    QTimer m_oTimer;
    int m_iTicks = 0;
};

// Runs the action from the event loop, after the step returned: an action
// that opens a nested modal dialog must not hold the driver's timer.
void later(std::function<void()> action) {
    QTimer::singleShot(0, std::move(action));
}

QFileDialog* fileDialog(QWidget* modal) {
    return qobject_cast<QFileDialog*>(modal);
}

DialogDriver::Step type(const QString& name) {
    return [name](QWidget* modal) {
        QFileDialog* dialog = fileDialog(modal);
        if (!dialog)
            return false;
        auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit");
        if (!edit)
            return false;
        edit->setText(name);
        later([edit] { QTest::keyClick(edit, Qt::Key_Return); });
        return true;
    };
}

DialogDriver::Step cancel() {
    return [](QWidget* modal) {
        QFileDialog* dialog = fileDialog(modal);
        if (dialog)
            later([dialog] { dialog->reject(); });
        return dialog != nullptr;
    };
}

// Answers a message box with the button, keeping its text.
DialogDriver::Step answer(QMessageBox::StandardButton button, QString* text = nullptr) {
    return [button, text](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (!box)
            return false;
        if (text)
            *text = box->text();
        QAbstractButton* b = box->button(button);
        later([box, b] { b ? b->click() : box->accept(); });
        return true;
    };
}

// The names the dialog lists in its folder once it has read it.
DialogDriver::Step listed(std::set<QString>* names) {
    return [names](QWidget* modal) {
        QFileDialog* dialog = fileDialog(modal);
        auto* list = dialog ? dialog->findChild<QListView*>("listView") : nullptr;
        if (!list || !list->model())
            return false;
        const QModelIndex root = list->rootIndex();
        names->clear();
        for (int i = 0; i < list->model()->rowCount(root); ++i)
            names->insert(list->model()->index(i, 0, root).data().toString());
        return names->size() >= 3;
    };
}

class PanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        writeFile(m_oDir.file("MODEL.STL"), "solid x\nendsolid x\n");
        writeFile(m_oDir.file("part.obj"), "v 0 0 0\n");
        writeFile(m_oDir.file("notes.txt"), "not a mesh\n");
        QDir(QString::fromStdString(m_oDir.path())).mkdir("folder.stl");
    }

    int runOpen(std::deque<DialogDriver::Step> steps) {
        plat::OpenPanel panel;
        panel.setAllowedFileTypes({"stl", "obj"});
        panel.setCanChooseFiles(true);
        panel.setCanChooseDirectories(false);
        panel.setAllowsMultipleSelection(false);
        panel.setDirectory(m_oDir.path());
        DialogDriver driver(std::move(steps));
        const int result = panel.runModal();
        EXPECT_TRUE(driver.finished());
        m_oPaths = panel.paths();
        return result;
    }

    int runSave(std::deque<DialogDriver::Step> steps) {
        plat::SavePanel panel;
        panel.setAllowedFileTypes({"stl", "obj"});
        panel.setDirectory(m_oDir.path());
        DialogDriver driver(std::move(steps));
        const int result = panel.runModal();
        EXPECT_TRUE(driver.finished());
        m_sPath = panel.path();
        return result;
    }

    TempDir m_oDir;
    std::vector<std::string> m_oPaths;
    std::string m_sPath;
};

} // namespace

TEST_F(PanelTest, OpenChoosesOneExistingFileOfAnAllowedTypeInAnyCase) {
    std::set<QString> names;
    EXPECT_EQ(runOpen({listed(&names), type("MODEL.STL")}), 1);
    EXPECT_EQ(m_oPaths, std::vector<std::string>{m_oDir.file("MODEL.STL")});
    // Listed: the meshes in any case and the folders; not the other file.
    EXPECT_EQ(names, (std::set<QString>{"MODEL.STL", "part.obj", "folder.stl"}))
        << "listed " << names.size();
}

// Each name in a dialog of its own: in one dialog, a name typed earlier can
// come back as the list's selection (Qt's file dialog prefers it to the
// typed name), which is not what this test is about.
TEST_F(PanelTest, OpenRefusesOtherTypesMissingFilesAndFolders) {
    QString refusal;
    EXPECT_EQ(runOpen({type("notes.txt"), answer(QMessageBox::Ok, &refusal), cancel()}), 0);
    EXPECT_TRUE(refusal.contains("notes.txt")) << refusal.toStdString();
    EXPECT_TRUE(m_oPaths.empty());
    EXPECT_EQ(runOpen({type("missing.stl"), answer(QMessageBox::Ok), cancel()}), 0);
    EXPECT_TRUE(m_oPaths.empty());
    // A folder's name opens the folder: no message, nothing chosen.
    EXPECT_EQ(runOpen({type("folder.stl"), cancel()}), 0);
    EXPECT_TRUE(m_oPaths.empty());
}

TEST_F(PanelTest, OpenCancelledAnswersZero) {
    EXPECT_EQ(runOpen({cancel()}), 0);
    EXPECT_TRUE(m_oPaths.empty());
}

TEST_F(PanelTest, SaveAppendsTheFirstTypeToANameWithNoneOfThem) {
    struct Case {
        const char* typed;
        const char* saved;
    };
    const Case cases[] = {
        {"model", "model.stl"},         {"model.OBJ", "model.OBJ"}, {"model.Stl", "model.Stl"},
        {"model.txt", "model.txt.stl"}, {"model.", "model.stl"},    {"a.stl.b", "a.stl.b.stl"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(runSave({type(c.typed)}), 1);
        EXPECT_EQ(m_sPath, m_oDir.file(c.saved));
    }
}

// Shows the filter of the label in the file dialog, as a user picks it.
DialogDriver::Step showFilter(const QString& label) {
    return [label](QWidget* modal) {
        QFileDialog* dialog = fileDialog(modal);
        if (!dialog)
            return false;
        for (const QString& filter : dialog->nameFilters())
            if (filter.startsWith(label + " ("))
                dialog->selectNameFilter(filter);
        return true;
    };
}

TEST_F(PanelTest, SaveTypeChoicesCompleteABareNameAndSayWhichWasChosen) {
    const std::vector<plat::SavePanel::TypeChoice> choices = {
        {"STL (ASCII)", "stl"}, {"STL (binary)", "stl"}, {"PLY (binary)", "ply"}};
    struct Case {
        const char* shown; // nullptr: the first choice, as the panel opens
        const char* typed;
        const char* saved;
        size_t chosen;
    };
    const Case cases[] = {
        {nullptr, "model", "model.stl", 0},
        {"STL (binary)", "model", "model.stl", 1},
        {"PLY (binary)", "model", "model.ply", 2},
        {"PLY (binary)", "model.obj", "model.obj", 2},
        {"STL (binary)", "model.PLY", "model.PLY", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        plat::SavePanel panel;
        panel.setAllowedFileTypes({"stl", "obj", "ply"});
        panel.setTypeChoices(choices);
        panel.setDirectory(m_oDir.path());
        std::deque<DialogDriver::Step> steps;
        if (c.shown)
            steps.push_back(showFilter(c.shown));
        steps.push_back(type(c.typed));
        DialogDriver driver(std::move(steps));
        EXPECT_EQ(panel.runModal(), 1);
        EXPECT_TRUE(driver.finished());
        EXPECT_EQ(panel.path(), m_oDir.file(c.saved));
        EXPECT_EQ(panel.chosenType(), c.chosen);
    }
}

TEST_F(PanelTest, SaveAsksBeforeReplacingTheFileAsCompleted) {
    writeFile(m_oDir.file("old.stl"), "kept");
    // "old" becomes old.stl, which exists: the question is about that file.
    QString question;
    EXPECT_EQ(runSave({type("old"), answer(QMessageBox::No, &question), cancel()}), 0);
    EXPECT_TRUE(question.contains("old.stl")) << question.toStdString();
    EXPECT_TRUE(m_sPath.empty());
    EXPECT_EQ(runSave({type("old"), answer(QMessageBox::Yes)}), 1);
    EXPECT_EQ(m_sPath, m_oDir.file("old.stl"));
    // The panel only chooses: the file is untouched.
    EXPECT_EQ(readFile(m_oDir.file("old.stl")), "kept");
}

TEST(FileTypes, TypeIsTheTextAfterTheLastDotOfTheName) {
    const std::vector<std::string> types = {"stl", "obj"};
    struct Case {
        const char* path;
        bool allowed;
    };
    const Case cases[] = {
        {"/a/model.stl", true},      {"MODEL.STL", true},      {"/a.b/model.Obj", true},
        {"/a/model.stl.txt", false}, {"/a/model", false},      {"/a.stl/model", false},
        {"/a/modelstl", false},      {"/a/model.objx", false}, {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(plat::hasAllowedType(c.path, types), c.allowed) << c.path;
    EXPECT_EQ(plat::withAllowedType("/a/model", {}), "/a/model");
    EXPECT_EQ(plat::caseInsensitivePatterns(types), "*.[sS][tT][lL] *.[oO][bB][jJ]");
    EXPECT_EQ(plat::caseInsensitivePatterns({"3mf"}), "*.3[mM][fF]");
}
