// The parts of a path that titles, messages and file types are made of.
#include <gtest/gtest.h>

#include "base/NPath.h"

// Puts each path of a table through the three path functions and compares every result with the
// row's expected text.
TEST(Path, PartsOfThePath) {
    struct Case {
        const char* path;
        const char* name;
        // Empty without a slash; "a.b/" gives "a.b" as both name and folder.
        const char* folder;
        // Without its dot, case kept; only the name's last dot counts, so "/a.b/model" has none.
        const char* extension;
    };
    const Case cases[] = {
        {"/a/model.stl", "model.stl", "/a", "stl"},
        {"model.STL", "model.STL", "", "STL"},
        {"/model.obj", "model.obj", "/", "obj"},
        {"/a.b/model", "model", "/a.b", ""},
        {"a.b/", "a.b", "a.b", ""},
        {"/", "/", "/", ""},
        {"", "", "", ""},
        {"x/.hidden", ".hidden", "x", "hidden"},
        {"x/model.", "model.", "x", ""},
        {"x/a.tar.gz", "a.tar.gz", "x", "gz"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(fileNameOfPath(c.path), c.name);
        EXPECT_EQ(folderOfPath(c.path), c.folder);
        EXPECT_EQ(extensionOfPath(c.path), c.extension);
    }
}
