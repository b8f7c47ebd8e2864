// The application run with the interface file TestInterface.ui, the window's
// content view and its menu items with their check marks and actions.
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>

#include "DesktopTest.h"
#include "NemraMenuBinding.h"
#include "PlatformApplication.h"

namespace {

class LaunchRecorder : public plat::ApplicationDelegate {
public:
    LaunchRecorder(plat::Application& application, std::vector<std::string>& events)
        : m_rApplication(application), m_rEvents(events) {}
    ~LaunchRecorder() override { m_rEvents.push_back("delegate gone"); }

    void applicationDidFinishLaunching() override {
        m_rEvents.push_back("launched");
        EXPECT_EQ(plat::Application::shared(), &m_rApplication);
        QTimer::singleShot(0, [this] { m_rApplication.terminate(7); });
    }

private:
    plat::Application& m_rApplication;
    std::vector<std::string>& m_rEvents;
};

} // namespace

TEST(ApplicationRun, LoadsTheInterfaceFileTellsTheDelegateAndRunsUntilTerminate) {
    std::vector<std::string> events;
    char name[] = "nemra_desktop_tests";
    char* argv[] = {name, nullptr};
    const int exitCode = plat::applicationMain(1, argv, [&](plat::Application& application) {
        // The outlets are there when the delegate is made.
        plat::Window& window = application.mainWindow();
        EXPECT_EQ(window.title(), "Interface under test");
        plat::MenuItem* first = window.menuItem("firstModeMenuItem");
        plat::MenuItem* second = window.menuItem("secondModeMenuItem");
        EXPECT_TRUE(first && second && window.menuItem("openFileMenuItem"));
        EXPECT_EQ(window.menuItem("noSuchMenuItem"), nullptr);
        if (first && second) {
            EXPECT_EQ(first->title(), "First");
            EXPECT_EQ(first->state(), 1); // as the file has it
            EXPECT_EQ(second->state(), 0);
        }
        events.push_back("delegate made");
        return std::make_unique<LaunchRecorder>(application, events);
    });
    EXPECT_EQ(exitCode, 7);
    EXPECT_EQ(events, (std::vector<std::string>{"delegate made", "launched", "delegate gone"}));
    EXPECT_EQ(plat::Application::shared(), nullptr);
}

namespace {

std::unique_ptr<plat::Window> windowWithItems(QAction*& plain, QAction*& checkable) {
    auto qtWindow = std::make_unique<QMainWindow>();
    QMenu* menu = qtWindow->menuBar()->addMenu("Menu");
    plain = menu->addAction("Plain");
    plain->setObjectName("plainMenuItem");
    checkable = menu->addAction("Checkable");
    checkable->setObjectName("checkableMenuItem");
    checkable->setCheckable(true);
    menu->addAction("Nameless");
    return plat::WindowSurface::makeWindow(std::move(qtWindow));
}

} // namespace

TEST(MenuItems, CheckMarksChangeOnlyThroughSetState) {
    QAction *plain, *checkable;
    std::unique_ptr<plat::Window> window = windowWithItems(plain, checkable);
    plat::MenuItem* plainItem = window->menuItem("plainMenuItem");
    plat::MenuItem* checkableItem = window->menuItem("checkableMenuItem");
    ASSERT_TRUE(plainItem && checkableItem);

    std::vector<plat::MenuItem*> senders;
    checkableItem->setAction([&](plat::MenuItem& sender) { senders.push_back(&sender); });
    plainItem->setAction([&](plat::MenuItem& sender) { senders.push_back(&sender); });

    // Chosen by the user: the action hears it, the check mark stays.
    checkable->trigger();
    EXPECT_EQ(checkableItem->state(), 0);
    checkableItem->setState(1);
    checkable->trigger();
    EXPECT_EQ(checkableItem->state(), 1);
    EXPECT_TRUE(checkable->isChecked());
    // An item the file did not make checkable shows a mark once it is set.
    plainItem->setState(1);
    EXPECT_TRUE(plain->isCheckable() && plain->isChecked());
    plain->trigger();
    EXPECT_EQ(plainItem->state(), 1);
    plainItem->setState(0);
    EXPECT_EQ(plainItem->state(), 0);
    EXPECT_EQ(senders, (std::vector<plat::MenuItem*>{checkableItem, checkableItem, plainItem}));
}

TEST(MenuItems, ShortcutsReachTheAction) {
    QAction *plain, *checkable;
    std::unique_ptr<plat::Window> window = windowWithItems(plain, checkable);
    plain->setShortcut(QKeySequence("Ctrl+O"));
    int chosen = 0;
    window->menuItem("plainMenuItem")->setAction([&](plat::MenuItem&) { ++chosen; });
    QMainWindow* qtWindow = window->surface().m_oWindow.get();
    window->show();
    qtWindow->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(qtWindow));
    QTest::keyClick(qtWindow, Qt::Key_O, Qt::ControlModifier);
    EXPECT_TRUE(waitFor([&] { return chosen == 1; }));
}

// An item's action lasts as long as its binding: moved along with it (a
// binding moved from lets nothing go), and gone with the last one, so that
// the window never reaches an owner that is gone.
TEST(MenuItems, ABindingGivesTheItemItsActionUntilItGoes) {
    QAction *plain, *checkable;
    std::unique_ptr<plat::Window> window = windowWithItems(plain, checkable);
    int chosen = 0;
    {
        std::vector<NemraMenuBinding> bindings;
        {
            NemraMenuBinding first(*window, "plainMenuItem", [&](plat::MenuItem&) { ++chosen; });
            EXPECT_EQ(first.item(), window->menuItem("plainMenuItem"));
            plain->trigger();
            EXPECT_EQ(chosen, 1);
            bindings.push_back(std::move(first));
        }
        // Grown, so the binding moves once more.
        bindings.emplace_back(*window, "checkableMenuItem", [&](plat::MenuItem&) { chosen += 10; });
        plain->trigger();
        checkable->trigger();
        EXPECT_EQ(chosen, 12);
        EXPECT_EQ(bindings.front().item(), window->menuItem("plainMenuItem"));

        NemraMenuBinding missing(*window, "noSuchMenuItem", [&](plat::MenuItem&) { chosen = -1; });
        EXPECT_EQ(missing.item(), nullptr);
    }
    plain->trigger();
    checkable->trigger();
    EXPECT_EQ(chosen, 12);
}

TEST(WindowContent, TheViewStaysItsOwnersWhicheverGoesFirst) {
    auto view = std::make_unique<NemraCGLView>(plat::Rect{{0, 0}, {200, 200}});
    {
        QAction *plain, *checkable;
        std::unique_ptr<plat::Window> window = windowWithItems(plain, checkable);
        window->setContentView(view.get());
        window->show();
        EXPECT_EQ(window->contentView(), view.get());
        EXPECT_TRUE(QTest::qWaitForWindowExposed(surfaceWindow(*view)));
        // The window goes first: the view lives on.
    }
    EXPECT_EQ(view->frame().size.width, 200);

    QAction *plain, *checkable;
    std::unique_ptr<plat::Window> window = windowWithItems(plain, checkable);
    window->setContentView(view.get());
    window->show();
    view.reset(); // the view goes first: the window is left empty
    EXPECT_EQ(window->contentView(), nullptr);
    auto other = std::make_unique<NemraCGLView>(plat::Rect{{0, 0}, {100, 100}});
    window->setContentView(other.get());
    EXPECT_EQ(window->contentView(), other.get());
}

TEST(WindowContent, MessagesShowOverTheWindowWithoutStoppingTheProgram) {
    QAction *plain, *checkable;
    std::unique_ptr<plat::Window> window = windowWithItems(plain, checkable);
    window->show();
    window->showMessage("The file “x.stl” cannot be read.", "It is empty.");
    // showMessage returned at once; the message is up.
    QMessageBox* box = nullptr;
    ASSERT_TRUE(waitFor([&] {
        box = window->surface().m_oWindow->findChild<QMessageBox*>();
        return box && box->isVisible();
    }));
    EXPECT_EQ(box->text(), "The file “x.stl” cannot be read.");
    EXPECT_EQ(box->informativeText(), "It is empty.");
    box->button(QMessageBox::Ok)->click();
    EXPECT_TRUE(waitFor([&] { return !window->surface().m_oWindow->findChild<QMessageBox*>(); }));
}

// A status line made before the window shows leaves the content view its
// size when the busy indicator comes and goes: a new size draws the scene
// again, which for a large mesh is the cost of a whole frame.
TEST(WindowContent, TheBusyIndicatorLeavesTheViewItsSize) {
    auto view = std::make_unique<NemraCGLView>(plat::Rect{{0, 0}, {200, 200}});
    auto qtWindow = std::make_unique<QMainWindow>();
    qtWindow->resize(300, 300);
    std::unique_ptr<plat::Window> window = plat::WindowSurface::makeWindow(std::move(qtWindow));
    window->prepareStatusLine();
    window->setContentView(view.get());
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(surfaceWindow(*view)));
    window->setStatusText("12 faces, 8 vertices, 2 \u00d7 2 \u00d7 2");
    QTest::qWait(50);
    const plat::Size before = view->frame().size;
    for (const char* text : {"Loading big.stl\u2026", "", "Reloading big.stl\u2026", ""}) {
        window->setProgress(text);
        QTest::qWait(50);
        EXPECT_EQ(view->frame().size.width, before.width) << text;
        EXPECT_EQ(view->frame().size.height, before.height) << text;
    }
}

// The status line's text is never cut at the top or bottom, at any width of
// the window: the label is a whole line of its font high, inside the status
// bar. A text wider than the line ends in "…"; the whole text is kept.
TEST(WindowContent, TheStatusLineShowsWholeLinesAndElidesLongText) {
    auto view = std::make_unique<NemraCGLView>(plat::Rect{{0, 0}, {200, 200}});
    auto qtWindow = std::make_unique<QMainWindow>();
    QMainWindow* qt = qtWindow.get();
    std::unique_ptr<plat::Window> window = plat::WindowSurface::makeWindow(std::move(qtWindow));
    window->prepareStatusLine();
    window->setContentView(view.get());
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(surfaceWindow(*view)));
    const std::string shortText = "12 faces, 8 vertices, 2 \u00d7 2 \u00d7 2 (Ag|jy)";
    std::string longText = "Could not reload: ";
    for (int i = 0; i < 40; ++i)
        longText += "a long reason, ";
    for (const int width : {300, 640, 1100}) {
        SCOPED_TRACE(width);
        qt->resize(width, 400);
        for (const std::string& text : {shortText, longText}) {
            window->setStatusText(text);
            QLabel* label = qt->statusBar()->findChild<QLabel*>("statusLine");
            ASSERT_NE(label, nullptr);
            ASSERT_TRUE(waitFor([&] { return qt->width() == width && label->width() > 0; }));
            QApplication::processEvents();
            EXPECT_GE(label->contentsRect().height(), label->fontMetrics().height());
            EXPECT_GE(label->geometry().top(), 0);
            EXPECT_LE(label->geometry().bottom(), qt->statusBar()->height() - 1);
            EXPECT_LE(label->width(), qt->width());
            EXPECT_EQ(window->statusText(), text);
        }
        // The long text at this width: its start, then the ellipsis.
        const std::string shown = window->shownStatusText();
        EXPECT_LT(shown.size(), longText.size());
        EXPECT_EQ(shown.rfind("Could not reload: a long", 0), 0u) << shown;
        EXPECT_EQ(shown.substr(shown.size() - 3), "\u2026") << shown;
        window->setStatusText(shortText);
        EXPECT_EQ(window->shownStatusText(), shortText);
    }
}

// A text given with line breaks is drawn as one line: in a line's height,
// lines drawn one under the other lose the first one's top and the last
// one's bottom.
TEST(WindowContent, TheStatusLineDrawsATextOfSeveralLinesAsOne) {
    auto view = std::make_unique<NemraCGLView>(plat::Rect{{0, 0}, {200, 200}});
    auto qtWindow = std::make_unique<QMainWindow>();
    QMainWindow* qt = qtWindow.get();
    std::unique_ptr<plat::Window> window = plat::WindowSurface::makeWindow(std::move(qtWindow));
    window->prepareStatusLine();
    window->setContentView(view.get());
    qt->resize(1100, 400);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(surfaceWindow(*view)));
    QLabel* label = qt->statusBar()->findChild<QLabel*>("statusLine");
    ASSERT_NE(label, nullptr);
    const int height = qt->statusBar()->height();
    const struct {
        std::string given, shown;
    } cases[] = {
        {"The file is damaged.\n\n/tmp/a.stl Showing the last version.",
         "The file is damaged. /tmp/a.stl Showing the last version."},
        {"first\r\nsecond\tthird", "first second third"},
        {"a \n b\n", "a b"},
        {"\u2028one\u2029two", "one two"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given);
        window->setStatusText(c.given);
        QApplication::processEvents();
        EXPECT_EQ(window->statusText(), c.given);
        EXPECT_EQ(window->shownStatusText(), c.shown);
        EXPECT_EQ(label->sizeHint().height(), label->minimumSizeHint().height());
        EXPECT_EQ(qt->statusBar()->height(), height);
    }
}
