// The launch file read ahead while the window is made: handed over only as
// the file still is, and only once.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "base/NStatus.h"
#include "open/NemraFilePrefetch.h"
#include "TestFiles.h"

TEST(FilePrefetch, HandsOverTheBytesOnlyOfTheFileAsItStillIs) {
    struct Case {
        const char* what;
        // Done to the file once the read has ended; the path then taken.
        std::function<std::string(const std::string& file, const TempDir& dir)> after;
        bool handedOver;
    };
    const Case cases[] = {
        {"unchanged", [](const std::string& f, const TempDir&) { return f; }, true},
        {"another path", [](const std::string&, const TempDir& d) { return d.file("b.stl"); },
         false},
        {"rewritten to another size",
         [](const std::string& f, const TempDir&) {
             writeFile(f, "solid changed\nendsolid changed\n");
             return f;
         },
         false},
        {"replaced by another file of the same size",
         [](const std::string& f, const TempDir& d) {
             writeFile(d.file("new.stl"), "solid other\n");
             rename(d.file("new.stl").c_str(), f.c_str());
             return f;
         },
         false},
        {"deleted",
         [](const std::string& f, const TempDir&) {
             unlink(f.c_str());
             return f;
         },
         false},
    };
    for (const Case& c : cases) {
        TempDir dir;
        const std::string file = dir.file("a.stl");
        writeFile(file, "solid first\n");
        NemraFilePrefetch prefetch(file);
        // Past the read, and past the file clock's step for the changes.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        const std::string taken = c.after(file, dir);
        NemraFileBytes bytes;
        int status = -1;
        ASSERT_EQ(prefetch.take(taken, bytes, status), c.handedOver) << c.what;
        if (c.handedOver) {
            EXPECT_EQ(status, NStatusOk) << c.what;
            // Read inside the kernel into an in-memory file, as on this
            // system there is one.
            ASSERT_TRUE(bytes.memory) << c.what;
            EXPECT_TRUE(bytes.buffer.empty()) << c.what;
            EXPECT_EQ(readFile(bytes.memory->path()), "solid first\n") << c.what;
            // Once only.
            EXPECT_FALSE(prefetch.take(taken, bytes, status)) << c.what;
        } else {
            EXPECT_TRUE(bytes.buffer.empty() && !bytes.memory) << c.what;
        }
    }
}
