// Previous and next file in the folder, from the keys a user presses: only
// the files the viewer opens, in a file manager's order, stopping at the ends.
#include <sys/stat.h>

#include "AppTest.h"

namespace {

// Presses the key and waits for the load it starts, if any.
void stepWith(AppSession& app, const char* key) {
    press(app, key);
    EXPECT_TRUE(waitFor([&] { return !app.controller.isLoading(); }, 30000));
}

} // namespace

TEST_F(AppTest, PageUpAndPageDownStepThroughTheFolderInOrderAndStopAtItsEnds) {
    const std::string stl = binaryStl(boxTriangles(1, 1, 1));
    for (const char* name : {"part10.stl", "Part2.obj", "part1.stl", "a.STL", "Z.off"}) {
        const std::string path = m_oFiles.file(name);
        if (std::string(name).find(".obj") != std::string::npos)
            writeFile(path, objText(boxTriangles(1, 1, 1)));
        else if (std::string(name).find(".off") != std::string::npos)
            writeFile(path, "OFF\n3 1 0\n0 0 0\n1 0 0\n0 1 0\n3 0 1 2\n");
        else
            writeFile(path, stl);
    }
    // Not files the viewer opens: passed over.
    writeFile(m_oFiles.file("notes.txt"), "notes");
    ASSERT_EQ(mkdir(m_oFiles.file("folder.stl").c_str(), 0700), 0);
    runApp([&](AppSession& app) {
        app.delegate.openPath(m_oFiles.file("part1.stl"));
        ASSERT_TRUE(waitFor([&] { return !app.controller.isLoading(); }));
        std::vector<std::string> titles;
        for (int i = 0; i < 4; ++i) {
            stepWith(app, "PgDown");
            titles.push_back(app.window.title());
        }
        EXPECT_EQ(titles,
                  (std::vector<std::string>{"Nemra \u2014 Part2.obj", "Nemra \u2014 part10.stl",
                                            "Nemra \u2014 Z.off", "Nemra \u2014 Z.off"}));
        EXPECT_NE(app.window.statusText().find("Z.off is the last file"), std::string::npos)
            << app.window.statusText();
        titles.clear();
        for (int i = 0; i < 5; ++i) {
            stepWith(app, "PgUp");
            titles.push_back(app.window.title());
        }
        EXPECT_EQ(titles,
                  (std::vector<std::string>{"Nemra \u2014 part10.stl", "Nemra \u2014 Part2.obj",
                                            "Nemra \u2014 part1.stl", "Nemra \u2014 a.STL",
                                            "Nemra \u2014 a.STL"}));
        EXPECT_NE(app.window.statusText().find("a.STL is the first file"), std::string::npos)
            << app.window.statusText();
        EXPECT_TRUE(messages(app).empty());
    });
}
