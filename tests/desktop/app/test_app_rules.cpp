// The shell's small rules, without a window: the type taken from a chosen
// file's name, the copy's name in the cache folder, the launch options, and
// the messages that say what went wrong.
#include <gtest/gtest.h>

#include <QLocale>

#include "base/NStatus.h"
#include "formats/NFileTypes.h"
#include "NemraLaunchOptions.h"
#include "NemraMessages.h"
#include "NemraStatusLine.h"
#include "open/NemraCacheFolder.h"
#include "open/NemraMeshType.h"

// Calls free functions directly and compares the returned strings, enums and indexes with exact
// values, so the wording of titles, notes and messages is fixed here to the letter. Several tests
// walk a table of cases and name the row in the failure output. The functions fall into a few
// chains: a path gives a type, name and folder, from which save proposals and messages are built;
// launch arguments are parsed by one function and judged by another; a mesh's counts and box
// become the status line. The tests share no fixture, and the one process-wide setting they
// change, Qt's default locale, is put back.
TEST(MeshType, TheTextAfterTheLastDotOfTheLastComponent) {
    struct Case {
        const char* path;
        const char* type;
        // What isPlainMeshType must answer for the type just found. Letters and digits pass; an
        // empty type, a hyphen, a trailing space or a byte outside ASCII does not. meshTypeOfPath
        // returns such text unchanged all the same, so "/a/model.s-l" gives "s-l" and then false.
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
    // A trailing slash is skipped, so a folder's path gives the folder's name and not an empty
    // string.
    EXPECT_EQ(fileNameOfPath("/a/folder/"), "folder");
}

TEST(CacheFolder, CopiesAreNamedByTheCounterAndTheTypeAsItIs) {
    EXPECT_EQ(cacheCopyPath("/c/NemraCache", 0, "stl"), "/c/NemraCache/0.stl");
    EXPECT_EQ(cacheCopyPath("/c/NemraCache", 3, "OBJ"), "/c/NemraCache/3.OBJ");
    // Ten thousand million does not fit in 32 bits, so this row fails if the counter is narrowed
    // anywhere on its way into the name.
    EXPECT_EQ(cacheCopyPath("/c/NemraCache", 10000000000LL, "stl"),
              "/c/NemraCache/10000000000.stl");
    // An empty path is answered with its own status, which copiesNotKeptNote turns into "there is
    // no cache directory".
    EXPECT_EQ(prepareCacheFolder(""), NStatusNoFolder);
}

// parseLaunchOptions only sorts arguments into files and a screenshot path; it has no way to
// report an error, which is left to checkLaunchArguments. The first "--" outside an option's value
// ends the options and is itself dropped. The toolkit's options vanish together with their values.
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
        {{"--screenshot", "a.png", "m.stl", "--screenshot", "b.png"}, {"m.stl"}, "b.png"},
        {{"--screenshot", "--", "m.stl"}, {"m.stl"}, "--"}, // a value, whatever it is
        {{"-platform", "xcb", "-", "m.stl"}, {"-", "m.stl"}, ""},
    };
    // In the row with two screenshots, a.png is taken as the first option's value, m.stl is a
    // file, and b.png then replaces a.png: the last one wins. In the last row "-platform" takes
    // "xcb" with it, which leaves "-" and m.stl as files.
    for (const Case& c : cases) {
        const NemraLaunchOptions options = parseLaunchOptions(c.arguments);
        EXPECT_EQ(options.files, c.files);
        EXPECT_EQ(options.screenshotPath, c.screenshot);
    }
}

// The arguments are judged from left to right, and the first one that asks for help or the
// version, or is wrong, decides. An option's value is consumed before it is looked at, so
// "--screenshot --help" runs. A "--screenshot" without a value is wrong here, although
// parseLaunchOptions takes the same word for a file.
TEST(LaunchOptions, UsageVersionAndUnknownOptionsAreAnsweredBeforeAnyWindow) {
    using A = NemraLaunchAction;
    struct Case {
        std::vector<std::string> arguments;
        NemraLaunchAction action;
    };
    const Case cases[] = {
        {{}, A::Run},
        {{"a.stl", "b.obj"}, A::Run},
        {{"--help"}, A::Help},
        {{"a.stl", "-h"}, A::Help},
        {{"--version"}, A::Version},
        {{"--screenshot", "s.png", "a.stl"}, A::Run},
        {{"--screenshot=s.png"}, A::Run},
        {{"--screenshot", "--help"}, A::Run}, // the value of the option, a file name
        {{"--screenshot"}, A::Wrong},
        {{"--frobnicate"}, A::Wrong},
        {{"-x", "a.stl"}, A::Wrong},
        {{"a.stl", "--", "--help", "-x"}, A::Run}, // files after "--"
        {{"-"}, A::Run},                           // a file of that name
        // The toolkit's own, with one dash or two; a value is not looked at.
        {{"-platform", "xcb", "a.stl"}, A::Run},
        {{"--platform", "--help"}, A::Run},
        {{"-display", ":1", "-reverse", "-style", "fusion"}, A::Run},
        {{"a.stl", "-platform"}, A::Run}, // the toolkit does without its value
        // Whichever comes first is answered.
        {{"--help", "--frobnicate"}, A::Help},
        {{"--frobnicate", "--help"}, A::Wrong},
        {{"--version", "-h"}, A::Version},
        {{"--screenshot", "--version"}, A::Run},
    };
    for (const Case& c : cases) {
        std::string line;
        for (const std::string& a : c.arguments)
            line += a + " ";
        SCOPED_TRACE(line);
        const NemraLaunchCheck check = checkLaunchArguments(c.arguments);
        EXPECT_EQ(check.action, c.action);
        // The error text and the action must agree: Wrong comes with a text, while Run, Help and
        // Version leave it empty.
        EXPECT_EQ(check.error.empty(), c.action != A::Wrong) << check.error;
    }
    EXPECT_EQ(checkLaunchArguments({"--frobnicate"}).error, "unknown option --frobnicate");
}

TEST(LaunchOptions, UsageNamesEveryTypeTheViewerOpens) {
    const std::string usage = nemraUsage();
    // The names come from the viewer's own table and not from a list in the test, so a type added
    // there but left out of the usage text fails.
    for (const NFileType& type : fileTypes())
        EXPECT_NE(usage.find(type.name), std::string::npos) << type.name << " in\n" << usage;
}

// A name whose ending can be written is kept with its letter case, as "MODEL.OBJ" is. Another
// ending is replaced, so part.dae becomes part.stl, and a name without one gets .stl added. An
// empty path stands for the built-in cube.
TEST(SaveAs, ProposesTheShownFilesNameWithTheTypeItWrites) {
    EXPECT_EQ(proposedSaveName("/a/b/model.stl"), "model.stl");
    EXPECT_EQ(proposedSaveName("/a/MODEL.OBJ"), "MODEL.OBJ");
    EXPECT_EQ(proposedSaveName("/a/part.ply"), "part.ply");
    EXPECT_EQ(proposedSaveName("/a/part.off"), "part.off");
    EXPECT_EQ(proposedSaveName("/a/part.3MF"), "part.3MF");
    EXPECT_EQ(proposedSaveName("/a/part.dae"), "part.stl"); // not written: STL instead
    EXPECT_EQ(proposedSaveName("/a.b/noext"), "noext.stl");
    EXPECT_EQ(proposedSaveName(""), "cube.stl"); // the built-in cube
    // The filter shown first is the proposed name's type.
    const struct {
        const char* name;
        const char* label;
    } shown[] = {{"part.ply", "PLY (binary)"}, {"part.OBJ", "OBJ"},
                 {"part.3mf", "3MF"},          {"part.off", "OFF"},
                 {"cube.stl", "STL (ASCII)"},  {"noext", "STL (ASCII)"}};
    // proposedSaveChoice returns an index into saveOptions(), so the two must keep the same order.
    // The labels are C strings: EXPECT_STREQ compares their text, where EXPECT_EQ would compare
    // pointers.
    for (const auto& s : shown)
        EXPECT_STREQ(saveOptions()[proposedSaveChoice(s.name)].choice.label, s.label) << s.name;
    EXPECT_EQ(folderOfPath("/a/b/model.stl"), "/a/b");
    // The root keeps its slash, since an empty string already means a bare name without a folder.
    EXPECT_EQ(folderOfPath("/model.stl"), "/");
    EXPECT_EQ(folderOfPath("model.stl"), "");
}

TEST(StatusLine, SizesHaveFourSignificantDigits) {
    // The box starts at the origin, so its upper corner is also its size. Trailing zeros are
    // dropped: 0.919952 rounds to 0.9200 and is shown as 0.92. Very large and very small sizes
    // switch form or keep their leading zeros, as the next box shows.
    vcg::Box3f box(vcg::Point3f(0, 0, 0), vcg::Point3f(0.919952f, 1.51582f, 3.24448f));
    EXPECT_EQ(meshSummary(12, 8, box), "12 faces, 8 vertices, 0.92 \u00d7 1.516 \u00d7 3.244");
    vcg::Box3f large(vcg::Point3f(0, 0, 0), vcg::Point3f(123456.f, 2, 0.0001234567f));
    EXPECT_EQ(meshSummary(1, 3, large), "1 face, 3 vertices, 1.235e+05 \u00d7 2 \u00d7 0.0001235");
    // A default vcg box is the null box, with its minimum above its maximum, so its sizes mean
    // nothing and must not be printed.
    EXPECT_EQ(meshSummary(0, 0, vcg::Box3f()), "No mesh");
}

TEST(StatusLine, CountsAreGroupedAsTheLocaleGroupsDigits) {
    const vcg::Box3f box(vcg::Point3f(0, 0, 0), vcg::Point3f(2, 2, 2));
    const struct {
        QLocale locale;
        const char* summary;
    } cases[] = {
        {QLocale(QLocale::English, QLocale::UnitedStates),
         "5,000,000 faces, 2,500,002 vertices, 2 \u00d7 2 \u00d7 2"},
        {QLocale(QLocale::German, QLocale::Germany),
         "5.000.000 faces, 2.500.002 vertices, 2 \u00d7 2 \u00d7 2"},
        {QLocale::c(), "5000000 faces, 2500002 vertices, 2 \u00d7 2 \u00d7 2"},
    };
    // A default-constructed QLocale is a copy of the current default, so it has to be taken before
    // the loop sets another.
    const QLocale before;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale.name().toStdString());
        // meshSummary is given no locale and so must pick up the default at the time of the call.
        // With no faces, as in the second call of the loop, the vertices are called points and no
        // face count is shown.
        QLocale::setDefault(c.locale);
        EXPECT_EQ(meshSummary(5000000, 2500002, box), c.summary);
        // Below a thousand nothing is grouped.
        EXPECT_EQ(meshSummary(0, 999, box), "999 points, 2 \u00d7 2 \u00d7 2");
    }
    // The default belongs to the whole process; left at the last row's locale, it would change the
    // digits in tests that run later.
    QLocale::setDefault(before);
}

// The text names the file without its folder; the detail gives the reason, a blank line and then
// the full path.
TEST(Messages, NameTheFileAndSayWhatWentWrong) {
    const NemraMessage damaged = openFailureMessage("/a/broken.stl", NStatusDamaged);
    EXPECT_EQ(damaged.text, "Nemra could not open \u201cbroken.stl\u201d.");
    EXPECT_EQ(damaged.detail, "The file is damaged or not a mesh.\n\n/a/broken.stl");

    EXPECT_EQ(copiesNotKeptNote("/c/NemraCache/4.obj", NStatusDiskFull),
              "Copies of opened files are not being kept: the cache folder /c/NemraCache cannot "
              "be written (the disk is full).");
    // Without a folder there is no path to name, so the note takes another form and not an empty
    // path in the middle of the sentence.
    EXPECT_EQ(copiesNotKeptNote("", NStatusNoFolder),
              "Copies of opened files are not being kept: there is no cache directory.");

    const NemraMessage save = saveFailureMessage("/ro/out.stl", NStatusNotWritable);
    EXPECT_EQ(save.text, "Nemra could not save \u201cout.stl\u201d.");
    EXPECT_EQ(save.detail, "The folder is not writable.\n\n/ro/out.stl");

    EXPECT_EQ(typeRefusedMessage("/a/model.s-l").text, "Nemra cannot open \u201cmodel.s-l\u201d.");
    EXPECT_EQ(builtInModelMessage(NStatusCantOpen).text, "Nemra could not show its built-in cube.");

    // Each failure becomes one line: its text, a space and its reason. The path that ends a single
    // message's detail is left out, so "/a/nosuch.stl" does not appear below. The count in the
    // text is the length of the list.
    const NemraMessage several = launchFailuresMessage(
        {openFailureMessage("/a/nosuch.stl", NStatusCantOpen), typeRefusedMessage("/a/model.s-l")});
    EXPECT_EQ(several.text, "Nemra could not open 2 of the files given.");
    EXPECT_EQ(several.detail, "Nemra could not open \u201cnosuch.stl\u201d. The file cannot be "
                              "read.\nNemra cannot open \u201cmodel.s-l\u201d. Its name does not "
                              "end in a file type of letters and digits, such as .stl or .obj.");

    // A name's control bytes are shown escaped: a newline does not split the
    // list of failures, an escape sequence does not reach the terminal or
    // the title.
    const std::string odd = "/a/two\nlines\x1b[2J.stl";
    const NemraMessage oddOpen = openFailureMessage(odd, NStatusCantOpen);
    // The newline byte becomes a backslash and an n, and the escape byte becomes the four
    // characters \x1b. The "[2J" after it is printable and stays. The path in the detail is
    // escaped in the same way.
    EXPECT_EQ(oddOpen.text, "Nemra could not open \u201ctwo\\nlines\\x1b[2J.stl\u201d.");
    EXPECT_EQ(oddOpen.detail, "The file cannot be read.\n\n/a/two\\nlines\\x1b[2J.stl");
    EXPECT_EQ(launchFailuresMessage({oddOpen}).detail,
              "Nemra could not open \u201ctwo\\nlines\\x1b[2J.stl\u201d. The file cannot be read.");
    EXPECT_EQ(windowTitleFor(odd), "Nemra \u2014 two\\nlines\\x1b[2J.stl");
}
