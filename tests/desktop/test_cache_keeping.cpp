// What the cache folder keeps and for whom: the bound removes unkept copies
// oldest first, then kept versions, never a file some process holds (in
// this one or another), and the recent list, shared by every viewer of the
// user, loses no entry when two change it at once and keeps every byte of
// the names it holds.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <set>

#include "DesktopTest.h"
#include "NemraRecentFiles.h"
#include "base/NFileHold.h"
#include "open/NemraCacheBound.h"
#include "open/NemraCacheFolder.h"
#include "ScopedEnv.h"
#include "TestFiles.h"

namespace {

// A file of size bytes last changed at the second given.
void writeAged(const std::string& path, size_t size, long seconds) {
    writeFile(path, std::string(size, 'x'));
    const timespec times[2] = {{seconds, 0}, {seconds, 0}};
    utimensat(AT_FDCWD, path.c_str(), times, 0);
}

bool exists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

// A child that holds the file until the test lets it go: it says on ready
// once it holds it, and waits for release to close.
struct HoldingChild {
    pid_t pid = -1;
    int ready[2] = {-1, -1};
    int release[2] = {-1, -1};

    explicit HoldingChild(const std::string& path) {
        if (pipe(ready) != 0 || pipe(release) != 0)
            return;
        pid = fork();
        if (pid == 0) {
            const NFileHold hold(path);
            const char held = hold.holds() ? 'y' : 'n';
            (void)!write(ready[1], &held, 1);
            char c;
            (void)!read(release[0], &c, 1);
            _exit(0);
        }
    }
    bool holds() {
        char held = 0;
        return pid > 0 && read(ready[0], &held, 1) == 1 && held == 'y';
    }
    void letGo() {
        const char c = 'x';
        (void)!write(release[1], &c, 1);
        int status = 0;
        waitpid(pid, &status, 0);
        for (int fd : {ready[0], ready[1], release[0], release[1]})
            close(fd);
    }
};

} // namespace

TEST(CacheBound, UnkeptCopiesGoOldestFirstThenKeptVersionsAndHeldFilesNever) {
    TempDir cache;
    const std::string folder = cache.path();
    ASSERT_EQ(mkdir(keptFolderPath(folder).c_str(), 0700), 0);
    const std::string kept = keptFolderPath(folder) + "/100-aa.stl";
    writeAged(folder + "/0.stl", 1000, 100);              // oldest, unkept
    writeAged(folder + "/1.obj", 1000, 300);              // unkept, newer
    writeAged(kept, 1000, 50);                            // kept, oldest of all
    ASSERT_EQ(linkReplacing(kept, folder + "/2.stl"), 0); // its numbered copy
    writeAged(folder + "/3.stl", 1000, 200);              // unkept, held below
    const NFileHold held(folder + "/3.stl");
    ASSERT_TRUE(held.holds());

    // 4000 bytes in four files (a kept version and its copy are one): to
    // 2500, the oldest unkept goes, the held one is passed over, then the
    // next unkept goes; the kept version stays.
    NemraCacheTrim trim = trimCache(folder, 2500, {kept});
    EXPECT_EQ(trim.bytesBefore, 4000);
    EXPECT_EQ(trim.bytesAfter, 2000);
    EXPECT_EQ(trim.removed, 2);
    EXPECT_EQ(trim.held, 1);
    EXPECT_FALSE(exists(folder + "/0.stl"));
    EXPECT_FALSE(exists(folder + "/1.obj"));
    EXPECT_TRUE(exists(folder + "/3.stl"));
    EXPECT_TRUE(exists(kept));

    // Nothing at all: the kept version goes with its numbered name; the
    // held file still stays, and so do folders that are no copies.
    trim = trimCache(folder, -1, {kept});
    EXPECT_FALSE(exists(kept));
    EXPECT_FALSE(exists(folder + "/2.stl"));
    EXPECT_TRUE(exists(folder + "/3.stl"));
    EXPECT_TRUE(exists(keptFolderPath(folder)));
    EXPECT_EQ(trim.held, 1);
}

TEST(CacheBound, AFileAnotherProcessHoldsIsNotRemovedUntilItLetsGo) {
    TempDir cache;
    const std::string copy = cache.file("0.stl");
    writeFile(copy, "solid x\nendsolid x\n");
    HoldingChild child(copy);
    ASSERT_TRUE(child.holds());
    EXPECT_FALSE(removeUnlessHeld({copy}));
    EXPECT_EQ(trimCache(cache.path(), -1, {}).held, 1);
    EXPECT_TRUE(exists(copy));
    child.letGo();
    EXPECT_TRUE(removeUnlessHeld({copy}));
    EXPECT_FALSE(exists(copy));
    // A hold asked for once the file is gone holds nothing.
    EXPECT_FALSE(NFileHold(copy).holds());
}

TEST(RecentFiles, TwoViewersRememberingAtOnceLoseNoEntry) {
    TempDir config;
    const ScopedEnv home("XDG_CONFIG_HOME", config.path().c_str());
    constexpr int kEach = 5;
    std::vector<pid_t> children;
    for (int viewer = 0; viewer < 2; ++viewer) {
        const pid_t pid = fork();
        if (pid == 0) {
            for (int i = 0; i < kEach; ++i) {
                NemraRecentEntry entry;
                entry.path = "/models/viewer" + std::to_string(viewer) + "-" + std::to_string(i);
                NemraRecentFiles::remember(entry);
            }
            _exit(0);
        }
        children.push_back(pid);
    }
    for (pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    std::set<std::string> paths;
    for (const NemraRecentEntry& entry : NemraRecentFiles::entries())
        paths.insert(entry.path);
    EXPECT_EQ(paths.size(), size_t(2 * kEach));
}

TEST(RecentFiles, EntriesKeepEveryByteOfTheirNamesAndTheTenNewest) {
    std::vector<NemraRecentEntry> entries;
    for (const std::string& path :
         {std::string("/home/me/a model.stl"), std::string("/home/me/mod\u00e8le 100%.obj"),
          std::string("/tmp/not utf8 \xff\xfe.stl"), std::string("/tmp/tab\there\nnew line.ply")}) {
        NemraRecentEntry e;
        e.path = path;
        e.seenAt = 1767362580;
        e.size = 1234;
        e.modified = 1767362580123456789LL;
        e.keptPath = "/cache/NemraCache/kept/1767362580-00ff.stl";
        entries.push_back(e);
    }
    entries[1].keptPath.clear();
    const std::vector<NemraRecentEntry> back =
        NemraRecentFiles::decode(NemraRecentFiles::encode(entries));
    ASSERT_EQ(back.size(), entries.size());
    for (size_t i = 0; i < back.size(); ++i) {
        EXPECT_EQ(back[i].path, entries[i].path);
        EXPECT_EQ(back[i].seenAt, entries[i].seenAt);
        EXPECT_EQ(back[i].size, entries[i].size);
        EXPECT_EQ(back[i].modified, entries[i].modified);
        EXPECT_EQ(back[i].keptPath, entries[i].keptPath);
    }

    TempDir config;
    const ScopedEnv home("XDG_CONFIG_HOME", config.path().c_str());
    for (int i = 0; i < 12; ++i) {
        NemraRecentEntry e;
        e.path = "/m/" + std::to_string(i);
        NemraRecentFiles::remember(e);
    }
    NemraRecentEntry again;
    again.path = "/m/5";
    NemraRecentFiles::remember(again);
    const std::vector<NemraRecentEntry> list = NemraRecentFiles::entries();
    ASSERT_EQ(list.size(), NemraRecentFiles::kMaxEntries);
    EXPECT_EQ(list[0].path, "/m/5"); // moved to the top, not listed twice
    EXPECT_EQ(list[1].path, "/m/11");
    EXPECT_EQ(list.back().path, "/m/2"); // 0 and 1 went beyond ten
}
