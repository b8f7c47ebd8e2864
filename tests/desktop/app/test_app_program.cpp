// The nemra program itself, run as a user runs it on the test's X server:
// the toolkit's own arguments left to it, a file given at start, the
// screenshot of a run without a display, the counter that starts again at
// every launch, and Quit.
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>

#include <chrono>
#include <thread>

#include "AppTest.h"

namespace {

class ProgramTest : public ::testing::Test {
protected:
    // Runs the viewer with the arguments until it quits; returns its exit code.
    int run(const QStringList& arguments, int milliseconds = 60000) {
        QProcess process;
        if (testing::AssertionResult started = start(process, arguments); !started) {
            ADD_FAILURE() << started.message();
            return -1;
        }
        if (!process.waitForFinished(milliseconds)) {
            process.kill();
            process.waitForFinished();
            ADD_FAILURE() << "the viewer did not quit";
        }
        m_sOutput = process.readAllStandardError().toStdString();
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }

    [[nodiscard]] testing::AssertionResult start(QProcess& process, const QStringList& arguments) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_CACHE_HOME", QString::fromStdString(m_oCacheHome.path()));
        // The settings it keeps (the recent files, the window) are the test's.
        env.insert("XDG_CONFIG_HOME", QString::fromStdString(m_oConfigHome.path()));
        // The viewer is not the test: the toolkit's libraries keep memory
        // until exit, which the leak checker would count against it.
        env.insert("ASAN_OPTIONS", "detect_leaks=0");
        process.setProcessEnvironment(env);
        process.start(NEMRA_VIEWER, arguments);
        if (!process.waitForStarted())
            return testing::AssertionFailure() << "the viewer did not start";
        return testing::AssertionSuccess();
    }

    std::string cacheFile(const std::string& name) const {
        return m_oCacheHome.file("NemraCache/" + name);
    }
    std::vector<std::string> cacheEntries() const {
        std::vector<std::string> names;
        for (const QString& n : QDir(QString::fromStdString(m_oCacheHome.file("NemraCache")))
                                    .entryList(QDir::Files, QDir::Name))
            names.push_back(n.toStdString());
        return names;
    }

    TempDir m_oCacheHome;
    TempDir m_oConfigHome;
    TempDir m_oFiles;
    std::string m_sOutput;
};

QString q(const std::string& s) {
    return QString::fromStdString(s);
}

// The visible window titled "Nemra" of the process, looked for until it is
// there (30 s at most); empty if it never is. Each look is a search of its
// own: xdotool's --sync fails outright (BadWindow) when a window goes away
// during its search, as the toolkit's windows do while the viewer starts.
QString visibleWindowOf(qint64 pid) {
    const QStringList find = {"search", "--onlyvisible", "--pid", QString::number(pid),
                              "--name", "^Nemra$"};
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline) {
        QProcess search;
        search.start("xdotool", find);
        if (search.waitForFinished(10000) && search.exitStatus() == QProcess::NormalExit &&
            search.exitCode() == 0) {
            const QString window =
                QString::fromUtf8(search.readAllStandardOutput()).split('\n').first();
            if (!window.isEmpty())
                return window;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return {};
}

} // namespace

TEST_F(ProgramTest, AFileGivenAtStartIsShownAndTheScreenshotSavedBeforeItQuits) {
    const std::string model = m_oFiles.file("tall.obj");
    writeFile(model, objText(boxTriangles(0.25f, 2, 0.25f)));
    const std::string shot = m_oFiles.file("shot.png");
    // -platform is the toolkit's: it takes it and its value.
    EXPECT_EQ(run({"-platform", "xcb", "--screenshot", q(shot), q(model)}), 0) << m_sOutput;
    EXPECT_NE(m_sOutput.find("Saved a screenshot of the view to " + shot), std::string::npos)
        << m_sOutput;
    EXPECT_EQ(cacheEntries(), (std::vector<std::string>{"0.stl", "1.obj"}));
    EXPECT_EQ(readFile(cacheFile("1.obj")), readFile(model));

    // The view of the 640 x 480 window, without the menus and the status
    // line: the tall box in its middle.
    const QImage image(q(shot));
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.width(), 640);
    EXPECT_GT(image.height(), 400);
    EXPECT_LT(image.height(), 480);
    const OrangeArea area = orangeArea(image);
    EXPECT_GT(area.count, 100);
    EXPECT_GT(area.box.height(), 3 * area.box.width());
    EXPECT_LE(std::abs(area.box.center().x() - 320), 2);
}

// The screenshot is drawn off the screen, not grabbed from it: the toolkit's
// offscreen platform, which shows nothing on any screen, gives the picture
// the X server's window gives, and both are nemra-cli's render of the file
// at the view's size, pixel for pixel.
TEST_F(ProgramTest, TheScreenshotIsDrawnOffTheScreenAsNemraCliRendersIt) {
    const std::string model = m_oFiles.file("tall.stl");
    writeFile(model, binaryStl(boxTriangles(0.5f, 2, 1)));
    const std::string onX = m_oFiles.file("x.png"), offscreen = m_oFiles.file("offscreen.png");
    ASSERT_EQ(run({"-platform", "xcb", "--screenshot", q(onX), q(model)}), 0) << m_sOutput;
    ASSERT_EQ(run({"-platform", "offscreen", "--screenshot", q(offscreen), q(model)}), 0)
        << m_sOutput;
    const QImage fromX(q(onX)), fromOffscreen(q(offscreen));
    ASSERT_FALSE(fromX.isNull());
    ASSERT_FALSE(fromOffscreen.isNull());
    EXPECT_GT(orangeArea(fromOffscreen).count, 1000);
    EXPECT_EQ(fromOffscreen.convertToFormat(QImage::Format_RGBA8888),
              fromX.convertToFormat(QImage::Format_RGBA8888));

    const std::string rendered = m_oFiles.file("cli.png");
    const QString size = QStringLiteral("%1x%2").arg(fromX.width()).arg(fromX.height());
    ASSERT_EQ(QProcess::execute(NEMRA_CLI, {"render", q(model), q(rendered), "--size", size}), 0);
    const QImage fromCli(q(rendered));
    ASSERT_EQ(fromCli.size(), fromX.size());
    EXPECT_EQ(fromCli.convertToFormat(QImage::Format_RGBA8888),
              fromX.convertToFormat(QImage::Format_RGBA8888));
}

TEST_F(ProgramTest, EveryLaunchCountsFromZeroAgainReplacingOnlyCopiesOfTheSameName) {
    const std::string obj = m_oFiles.file("a.obj");
    const std::string stl = m_oFiles.file("b.stl");
    writeFile(obj, objText(boxTriangles(0.25f, 2, 0.25f)));
    writeFile(stl, binaryStl(boxTriangles(2, 0.25f, 0.25f)));
    const std::string shot = m_oFiles.file("shot.png");
    ASSERT_EQ(run({"--screenshot", q(shot), q(obj)}), 0) << m_sOutput;
    EXPECT_EQ(cacheEntries(), (std::vector<std::string>{"0.stl", "1.obj"}));
    writeFile(cacheFile("0.stl"), "left by the first launch");

    ASSERT_EQ(run({"--screenshot", q(shot), q(stl)}), 0) << m_sOutput;
    // The cube's copy replaced, 1.stl new, 1.obj of the first launch kept.
    EXPECT_EQ(cacheEntries(), (std::vector<std::string>{"0.stl", "1.obj", "1.stl"}));
    EXPECT_NE(readFile(cacheFile("0.stl")), "left by the first launch");
    EXPECT_EQ(readFile(cacheFile("1.obj")), readFile(obj));
    EXPECT_EQ(readFile(cacheFile("1.stl")), readFile(stl));
}

namespace {

// Quit with the window's shortcut, once the window is up; true when the
// program then ended normally with status 0.
bool quitWithTheShortcut(QProcess& process) {
    const QString window = visibleWindowOf(process.processId());
    EXPECT_FALSE(window.isEmpty());
    if (window.isEmpty())
        return false;
    // No window manager here: the focus is given directly, and the keys go
    // through the server as typed ones.
    EXPECT_EQ(QProcess::execute("xdotool", {"windowfocus", "--sync", window}), 0);
    EXPECT_EQ(QProcess::execute("xdotool", {"key", "ctrl+q"}), 0);
    const bool ended = process.waitForFinished(30000);
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished();
    }
    return ended && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

} // namespace

TEST_F(ProgramTest, QuitEndsTheProgram) {
    QProcess process;
    ASSERT_TRUE(start(process, {}));
    EXPECT_TRUE(quitWithTheShortcut(process));
}

// A load still running when the user quits is let go: the program ends
// without waiting for it, and without a fault of the worker it leaves.
TEST_F(ProgramTest, QuitWhileALoadRunsEndsTheProgram) {
    // Large enough that its load outlasts the launch by far in this build.
    std::vector<Triangle> many;
    for (int i = 0; i < 400000; ++i) {
        const float x = static_cast<float>(i % 1000), y = static_cast<float>(i / 1000);
        Triangle t;
        t[0] = {x, y, 0};
        t[1] = {x + 1, y, 0};
        t[2] = {x, y + 1, 0};
        many.push_back(t);
    }
    const std::string big = m_oFiles.file("big.stl");
    writeFile(big, binaryStl(many));
    QProcess process;
    ASSERT_TRUE(start(process, {q(big)}));
    EXPECT_TRUE(quitWithTheShortcut(process));
    const std::string err = process.readAllStandardError().toStdString();
    EXPECT_EQ(err.find("Sanitizer"), std::string::npos) << err;
}

// The usage, the version and a wrong option need no window: they are
// answered with no display at all.
TEST_F(ProgramTest, HelpVersionAndUnknownOptionsAnswerWithoutAWindow) {
    struct Case {
        QStringList arguments;
        int status;
        const char* out; // how standard output starts
        const char* err; // how standard error starts
    };
    const Case cases[] = {
        {{"--help"}, 0, "Usage: nemra ", ""},
        {{"-h", "model.stl"}, 0, "Usage: nemra ", ""},
        {{"--version"}, 0, "nemra ", ""},
        {{"--frobnicate"}, 2, "", "nemra: unknown option --frobnicate\n\nUsage: nemra "},
        {{"model.stl", "--screenshot"}, 2, "", "nemra: --screenshot needs"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove("DISPLAY");
        env.remove("WAYLAND_DISPLAY");
        env.insert("QT_QPA_PLATFORM", "xcb");
        env.insert("XDG_CACHE_HOME", QString::fromStdString(m_oCacheHome.path()));
        // The settings it keeps (the recent files, the window) are the test's.
        env.insert("XDG_CONFIG_HOME", QString::fromStdString(m_oConfigHome.path()));
        process.setProcessEnvironment(env);
        process.start(NEMRA_VIEWER, c.arguments);
        ASSERT_TRUE(process.waitForFinished(30000));
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), c.status);
        const std::string out = process.readAllStandardOutput().toStdString();
        const std::string err = process.readAllStandardError().toStdString();
        EXPECT_EQ(out.rfind(c.out, 0), 0u) << out;
        if (*c.err)
            EXPECT_EQ(err.rfind(c.err, 0), 0u) << err;
        else
            EXPECT_EQ(err, "");
        // Nothing was opened: no cache folder.
        EXPECT_TRUE(cacheEntries().empty());
    }
}

namespace {

// The window's place as the X server has it.
QRect geometryOf(const QString& window) {
    QProcess query;
    query.start("xdotool", {"getwindowgeometry", "--shell", window});
    if (!query.waitForFinished(10000))
        return {};
    int x = 0, y = 0, width = 0, height = 0;
    for (const QString& line : QString::fromUtf8(query.readAllStandardOutput()).split('\n')) {
        const QStringList pair = line.split('=');
        if (pair.size() != 2)
            continue;
        const int value = pair[1].toInt();
        if (pair[0] == "X")
            x = value;
        else if (pair[0] == "Y")
            y = value;
        else if (pair[0] == "WIDTH")
            width = value;
        else if (pair[0] == "HEIGHT")
            height = value;
    }
    return {x, y, width, height};
}

} // namespace

// Two launches with one set of settings: the second window comes where the
// first was left, and one left on a screen that is gone comes back whole on
// a screen there is.
TEST_F(ProgramTest, TheWindowComesBackWhereItWasLeftAndOnAScreenThatExists) {
    {
        QProcess process;
        ASSERT_TRUE(start(process, {}));
        const QString window = visibleWindowOf(process.processId());
        ASSERT_FALSE(window.isEmpty());
        const QRect placed(150, 90, 900, 700);
        ASSERT_EQ(QProcess::execute("xdotool", {"windowsize", window, "900", "700"}), 0);
        ASSERT_EQ(QProcess::execute("xdotool", {"windowmove", window, "150", "90"}), 0);
        ASSERT_TRUE(waitFor([&] { return geometryOf(window) == placed; }, 10000))
            << geometryOf(window).x() << "," << geometryOf(window).y();
        ASSERT_TRUE(quitWithTheShortcut(process));
    }
    {
        QProcess process;
        ASSERT_TRUE(start(process, {}));
        const QString window = visibleWindowOf(process.processId());
        ASSERT_FALSE(window.isEmpty());
        EXPECT_TRUE(waitFor([&] { return geometryOf(window) == QRect(150, 90, 900, 700); }))
            << geometryOf(window).x() << "," << geometryOf(window).y() << " "
            << geometryOf(window).width() << "x" << geometryOf(window).height();
        ASSERT_TRUE(quitWithTheShortcut(process));
    }
    // Left far beyond the screens there are now: it comes back at its size,
    // whole on the first screen (1280 × 1024).
    writeFile(m_oConfigHome.file("Nemra/Nemra.ini"), "[General]\nwindow=5000 4000 700 500 0 0\n");
    QProcess process;
    ASSERT_TRUE(start(process, {}));
    const QString window = visibleWindowOf(process.processId());
    ASSERT_FALSE(window.isEmpty());
    const QRect screen(0, 0, 1280, 1024);
    EXPECT_TRUE(waitFor([&] {
        const QRect at = geometryOf(window);
        return at.size() == QSize(700, 500) && screen.contains(at);
    })) << geometryOf(window).x()
        << "," << geometryOf(window).y() << " " << geometryOf(window).width() << "x"
        << geometryOf(window).height();
    ASSERT_TRUE(quitWithTheShortcut(process));
}
