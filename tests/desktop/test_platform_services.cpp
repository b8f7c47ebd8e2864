// The platform services without a window: the timer, the cache directory,
// folders and files, resources, the log, and the view controller's loading.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>

#include <QTimer>

#include "base/NStatus.h"
#include "DesktopTest.h"
#include "PlatformFiles.h"
#include "PlatformLog.h"
#include "PlatformTimer.h"
#include "PlatformViewController.h"
#include "ScopedEnv.h"
#include "TestFiles.h"

namespace {

// Gives the permission bits alone: the mask drops the file type, so a folder whose st_mode is
// 040700 yields 0700. A path that stat cannot read yields -1, which equals no real mode, so a
// comparison with 0700 also proves that the path exists.
int modeOf(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

} // namespace

TEST(Timer, RepeatsUntilInvalidated) {
    int ticks = 0;
    std::unique_ptr<plat::Timer> timer = plat::Timer::scheduledTimer(0.005, [&] { ++ticks; });
    EXPECT_DOUBLE_EQ(timer->timeInterval(), 0.005);
    EXPECT_TRUE(timer->isValid());
    ASSERT_TRUE(waitFor([&] { return ticks >= 3; }));
    timer->invalidate();
    EXPECT_FALSE(timer->isValid());
    // The count is taken after invalidate and before the event loop runs again, so a tick
    // delivered during the wait would make the two numbers differ.
    const int after = ticks;
    QTest::qWait(50);
    EXPECT_EQ(ticks, after);
}

TEST(Timer, MayBeDestroyedFromItsOwnCall) {
    int ticks = 0;
    // Declared before it is assigned so that the callback can capture the variable by reference
    // and reset it. The reset destroys the timer while its callback is still running, so it comes
    // last and the callback touches nothing afterwards.
    std::unique_ptr<plat::Timer> timer;
    timer = plat::Timer::scheduledTimer(0.001, [&] {
        ++ticks;
        timer.reset();
    });
    ASSERT_TRUE(waitFor([&] { return timer == nullptr; }));
    QTest::qWait(20);
    EXPECT_EQ(ticks, 1);
}

TEST(Timer, SuspendedItStaysValidAndSilentUntilResumed) {
    int ticks = 0;
    std::unique_ptr<plat::Timer> timer = plat::Timer::scheduledTimer(0.002, [&] { ++ticks; });
    ASSERT_TRUE(waitFor([&] { return ticks >= 1; }));
    timer->suspend();
    EXPECT_TRUE(timer->isValid());
    EXPECT_TRUE(timer->isSuspended());
    // Suspension must hold the count at this value, and the same value is the baseline that shows
    // ticks arriving again after resume.
    const int suspended = ticks;
    QTest::qWait(50);
    EXPECT_EQ(ticks, suspended);
    timer->resume();
    EXPECT_FALSE(timer->isSuspended());
    ASSERT_TRUE(waitFor([&] { return ticks > suspended; }));
    // Invalidated, it neither resumes nor counts as suspended.
    timer->invalidate();
    timer->resume();
    EXPECT_FALSE(timer->isSuspended());
    const int after = ticks;
    QTest::qWait(50);
    EXPECT_EQ(ticks, after);
}

TEST(Timer, ASoonTimerCallsOnceAfterTheWaitingEvents) {
    int calls = 0;
    bool earlierEventHandled = false;
    // Queued before the soon timer is made, so it is already waiting when the timer takes its
    // place. The callback copies the flag to record which of the two ran first.
    QTimer::singleShot(0, [&] { earlierEventHandled = true; });
    bool sawEarlier = false;
    std::unique_ptr<plat::Timer> timer = plat::Timer::soonTimer([&] {
        ++calls;
        sawEarlier = earlierEventHandled;
    });
    EXPECT_TRUE(timer->isValid());
    // No event loop has run since the timer was made, so a call counted here would mean that
    // soonTimer ran the callback directly.
    EXPECT_EQ(calls, 0);
    ASSERT_TRUE(waitFor([&] { return calls == 1; }));
    EXPECT_TRUE(sawEarlier);
    // Nobody called invalidate: a soon timer stops being valid by itself once it has made its
    // call.
    EXPECT_FALSE(timer->isValid());
    QTest::qWait(20);
    EXPECT_EQ(calls, 1);
    // Destroyed before its turn: never called.
    int never = 0;
    // The returned pointer is reset within the same statement, before the event loop can run, so
    // the pending call has to go with its timer.
    plat::Timer::soonTimer([&] { ++never; }).reset();
    QTest::qWait(20);
    EXPECT_EQ(never, 0);
}

TEST(CacheDirectory, XdgCacheHomeElseDotCacheInHomeCreatedWhenMissing) {
    TempDir home;
    // HOME points into the temporary folder, so that the fallback cases below create their .cache
    // there and not in the home of whoever runs the tests.
    const ScopedEnv homeEnv("HOME", home.path().c_str());
    {
        // None of the three levels exists yet, so the whole chain has to be created. The variable
        // is set with a trailing slash, while the expected answer has none.
        const std::string xdg = home.file("deep/er/cache");
        const ScopedEnv env("XDG_CACHE_HOME", (xdg + "/").c_str());
        EXPECT_EQ(plat::cacheDirectory(), xdg);
        EXPECT_EQ(modeOf(xdg), 0700);
    }
    {
        // A relative value is ignored, as the XDG rules say.
        const ScopedEnv env("XDG_CACHE_HOME", "relative/cache");
        EXPECT_EQ(plat::cacheDirectory(), home.file(".cache"));
        EXPECT_EQ(modeOf(home.file(".cache")), 0700);
    }
    {
        const ScopedEnv env("XDG_CACHE_HOME", nullptr);
        // The previous block already made this folder, so this also covers a cache directory that
        // exists beforehand.
        EXPECT_EQ(plat::cacheDirectory(), home.file(".cache"));
    }
    {
        // A file in the way: no cache directory rather than a wrong one.
        writeFile(home.file("blocked"), "");
        const ScopedEnv env("XDG_CACHE_HOME", home.file("blocked/cache").c_str());
        // The parent is a regular file, so no folder can be made below it. The answer is empty
        // even though .cache in HOME exists by now: a failed XDG path does not fall back to it.
        EXPECT_EQ(plat::cacheDirectory(), "");
    }
}

TEST(Folders, OneFolderOwnerOnlyInAnExistingParent) {
    TempDir dir;
    // With a mask of 0 the mode comes from createDirectory alone. Under a mask of 077, a folder
    // requested with 0777 would end up as 0700 too and the check would prove nothing. The mask
    // belongs to the whole process, so it is put back straight after the call.
    const mode_t oldMask = umask(0);
    EXPECT_EQ(plat::createDirectory(dir.file("NemraCache")), NStatusOk);
    umask(oldMask);
    EXPECT_EQ(modeOf(dir.file("NemraCache")), 0700);
    EXPECT_EQ(plat::createDirectory(dir.file("NemraCache")), NStatusOk); // already there
    // Unlike cacheDirectory, createDirectory makes a single level: a missing parent is reported,
    // and the next line checks that it was not created on the way.
    EXPECT_EQ(plat::createDirectory(dir.file("missing/NemraCache")), NStatusNoFolder);
    EXPECT_FALSE(plat::fileExistsAtPath(dir.file("missing")));
    writeFile(dir.file("file"), "x");
    EXPECT_NE(plat::createDirectory(dir.file("file")), NStatusOk);
    EXPECT_TRUE(plat::fileExistsAtPath(dir.file("file")));
    EXPECT_EQ(plat::appendingPathComponent(dir.path(), "0.stl"), dir.file("0.stl"));
    // The root already ends in a slash, so no second one is added.
    EXPECT_EQ(plat::appendingPathComponent("/", "x"), "/x");
}

TEST(Files, ReadWholeFilesAndRefuseWhatIsNotOne) {
    TempDir dir;
    // The length is given because the text holds a zero byte: five letters, then 0, 1 and 255 make
    // 8. Without it the string would end after "solid".
    const std::string bytes("solid\0\x01\xff", 8);
    writeFile(dir.file("a.stl"), bytes);
    plat::Bytes read;
    EXPECT_EQ(plat::readWholeFile(dir.file("a.stl"), read), NStatusOk);
    EXPECT_EQ(std::string(read.begin(), read.end()), bytes);

    writeFile(dir.file("empty.stl"), "");
    EXPECT_EQ(plat::readWholeFile(dir.file("empty.stl"), read), NStatusEmptyFile);
    // The buffer still held the 8 bytes of the first read, so this shows that a failed read
    // empties it.
    EXPECT_TRUE(read.empty());
    EXPECT_EQ(plat::readWholeFile(dir.file("missing.stl"), read), NStatusNoSuchFile);
    EXPECT_EQ(plat::readWholeFile(dir.path(), read), NStatusFileIsFolder);
    // A pipe with no writer: refused at once, not waited on.
    ASSERT_EQ(mkfifo(dir.file("pipe.stl").c_str(), 0600), 0);
    // Opening a pipe for reading normally blocks until a writer comes, which would hang the test
    // here.
    EXPECT_EQ(plat::readWholeFile(dir.file("pipe.stl"), read), NStatusNotRegularFile);
    EXPECT_TRUE(read.empty());
}

TEST(Files, ReplaceWholeFileInOneStep) {
    TempDir dir;
    const plat::Bytes first = {'o', 'n', 'e'}, second = {'t', 'w', 'o', '!'};
    EXPECT_EQ(plat::replaceWholeFile(dir.file("0.stl"), first), NStatusOk);
    EXPECT_EQ(readFile(dir.file("0.stl")), "one");
    EXPECT_EQ(plat::replaceWholeFile(dir.file("0.stl"), second), NStatusOk);
    EXPECT_EQ(readFile(dir.file("0.stl")), "two!");
    EXPECT_EQ(plat::replaceWholeFile(dir.file("gone/0.stl"), first), NStatusNoFolder);
    // Nothing else was left in the folder.
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"0.stl"});
}

TEST(Resources, BytesOfAResourceByNameAndType) {
    plat::Bytes bytes;
    ASSERT_TRUE(plat::resourceBytes("probe", "stl", bytes));
    const std::string expected = readFile(std::string(NEMRA_DESKTOP_TEST_DIR) + "/data/probe.stl");
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), expected);
    // Name and type must both match: the right name with another type fails, and so does the right
    // type with another name. The bytes of the earlier success must be gone afterwards.
    EXPECT_FALSE(plat::resourceBytes("probe", "obj", bytes));
    EXPECT_FALSE(plat::resourceBytes("cube", "stl", bytes));
    EXPECT_TRUE(bytes.empty());
}

TEST(Log, OneLineOnStandardError) {
    ::testing::internal::CaptureStderr();
    plat::log("No OpenGL pixel format");
    // A newline inside the message becomes a space, so one call stays one line of output.
    plat::log("two\nlines");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "No OpenGL pixel format\ntwo lines\n");
}

namespace {

class CountingController : public plat::ViewController {
public:
    explicit CountingController(bool installs) : m_bInstalls(installs) {}
    int loads = 0;
    plat::View* seenWhileLoading = nullptr;

protected:
    void loadView() override {
        // Counted before the early return, so that a load which installs nothing still counts.
        ++loads;
        if (!m_bInstalls)
            return;
        setView(std::make_unique<plat::View>(plat::Rect{{0, 0}, {200, 200}}));
        // Asking for the view inside loadView must return the one just installed. If it started
        // another load, the count would pass 1, so setView has to come first.
        seenWhileLoading = view(); // the load step reads the view it installed
    }

private:
    bool m_bInstalls;
};

} // namespace

TEST(ViewController, LoadsItsViewOnceOnTheFirstRequest) {
    CountingController controller(true);
    // Asking whether the view is loaded must not load it, which the count of 0 on the next line
    // confirms.
    EXPECT_FALSE(controller.isViewLoaded());
    EXPECT_EQ(controller.loads, 0);
    plat::View* view = controller.view();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(controller.seenWhileLoading, view);
    EXPECT_EQ(controller.view(), view);
    EXPECT_EQ(controller.loads, 1);
    EXPECT_EQ(view->bounds().size.width, 200);

    CountingController empty(false);
    EXPECT_EQ(empty.view(), nullptr);
    EXPECT_EQ(empty.view(), nullptr);
    // Two requests, one load: a load that installed no view is not tried again.
    EXPECT_EQ(empty.loads, 1);
}
