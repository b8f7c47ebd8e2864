// The shell's small rules, without a window: the type taken from a chosen
// file's name, the copy's name in the cache folder, the launch options, and
// the messages that say what went wrong.
#include <gtest/gtest.h>

#include "NStatus.h"
#include "NemraCacheFolder.h"
#include "NemraLaunchOptions.h"
#include "NemraMeshType.h"
#include "NemraMessages.h"

TEST(MeshType, TheTextAfterTheLastDotOfTheLastComponent) {
    struct Case {
        const char* path;
        const char* type;
        bool plain;
    };
    const Case cases[] = {
        {"/home/u/model.stl", "stl", true},
        {"/home/u/a.b/model.stl", "stl", true}, // the folder's dots are not looked at
        {"MODEL.STL", "STL", true},             // letter case kept
        {"/a/model.tar.obj", "obj", true},
        {"/a/part.3mf", "3mf", true},
        {"/a.b/model", "", false}, // the path's last dot is in a folder name
        {"/a/model.", "", false},
        {"/a/.stl", "stl", true}, // a hidden file's name
        {"/a/model.s-l", "s-l", false},
        {"/a/model.stl ", "stl ", false},
        {"/a/model.st\xc3\xa9", "st\xc3\xa9", false},
        {"", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(meshTypeOfPath(c.path), c.type);
        EXPECT_EQ(isPlainMeshType(meshTypeOfPath(c.path)), c.plain);
    }
    EXPECT_EQ(fileNameOfPath("/a/b/model.stl"), "model.stl");
    EXPECT_EQ(fileNameOfPath("model.stl"), "model.stl");
    EXPECT_EQ(fileNameOfPath("/a/folder/"), "folder");
}

TEST(CacheFolder, CopiesAreNamedByTheCounterAndTheTypeAsItIs) {
    EXPECT_EQ(cacheCopyPath("/c/NemraCache", 0, "stl"), "/c/NemraCache/0.stl");
    EXPECT_EQ(cacheCopyPath("/c/NemraCache", 3, "OBJ"), "/c/NemraCache/3.OBJ");
    EXPECT_EQ(cacheCopyPath("/c/NemraCache", 10000000000LL, "stl"),
              "/c/NemraCache/10000000000.stl");
    EXPECT_EQ(prepareCacheFolder(""), NStatusNoFolder);
}

TEST(LaunchOptions, FilesAndTheScreenshot) {
    struct Case {
        std::vector<std::string> arguments;
        std::vector<std::string> files;
        std::string screenshot;
    };
    const Case cases[] = {
        {{}, {}, ""},
        {{"a.stl"}, {"a.stl"}, ""},
        {{"--screenshot", "s.png", "a.stl", "b.obj"}, {"a.stl", "b.obj"}, "s.png"},
        {{"a.stl", "--screenshot=s.png"}, {"a.stl"}, "s.png"},
        {{"--", "--screenshot", "s.png"}, {"--screenshot", "s.png"}, ""},
        {{"--screenshot"}, {"--screenshot"}, ""}, // no value: a file of that name
    };
    for (const Case& c : cases) {
        const NemraLaunchOptions options = parseLaunchOptions(c.arguments);
        EXPECT_EQ(options.files, c.files);
        EXPECT_EQ(options.screenshotPath, c.screenshot);
    }
}

TEST(Messages, NameTheFileAndSayWhatWentWrong) {
    const NemraMessage damaged = openFailureMessage("/a/broken.stl", NStatusDamaged);
    EXPECT_EQ(damaged.text, "Nemra could not open \u201cbroken.stl\u201d.");
    EXPECT_EQ(damaged.detail, "The file is damaged or not a mesh.\n\n/a/broken.stl");

    const NemraMessage full =
        cacheFailureMessage("/a/m.obj", "/c/NemraCache/4.obj", NStatusDiskFull);
    EXPECT_EQ(full.text, "Nemra could not open \u201cm.obj\u201d.");
    EXPECT_EQ(full.detail,
              "Its copy could not be written into the cache folder /c/NemraCache: the disk is "
              "full.");

    const NemraMessage save = saveFailureMessage("/ro/out.stl", NStatusNotWritable);
    EXPECT_EQ(save.text, "Nemra could not save \u201cout.stl\u201d.");
    EXPECT_EQ(save.detail, "The folder is not writable.\n\n/ro/out.stl");

    EXPECT_EQ(typeRefusedMessage("/a/model.s-l").text, "Nemra cannot open \u201cmodel.s-l\u201d.");
    EXPECT_EQ(builtInModelMessage("", false, NStatusCantOpen).text,
              "Nemra could not show its built-in cube.");
}
