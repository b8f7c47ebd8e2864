// The order the folder steps walk: a file manager's, names with their case
// folded and runs of digits read as numbers, the same in any locale.
#include "DesktopTest.h"
#include "NemraFolderSteps.h"

TEST(FolderOrder, NamesComeInAFileManagersOrder) {
    struct Case {
        const char* before;
        const char* after;
    };
    const Case cases[] = {
        {"part2.stl", "part10.stl"},       // digits as numbers
        {"Part2.stl", "part10.stl"},       // case folded
        {"a.stl", "B.stl"},                //
        {"part1.stl", "Part2.obj"},        //
        {"v07.stl", "v7a.stl"},            // leading zeros: the value first
        {"v7.stl", "v07.stl"},             // then the fewer zeros
        {"A.stl", "a.stl"},                // folded alike: one order all the same
        {"\u03a9 2.stl", "\u03c9 10.stl"}, // beyond ASCII, folded as Unicode folds
        {"\u00c9t\u00e9 1.stl", "\u00e9t\u00e9 2.stl"},
        {"x9.stl", "x10.stl"},
        {"model 2.stl", "model.stl"}, // the rest byte by byte: " " before "."
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.before) + " < " + c.after);
        EXPECT_TRUE(naturalNameLess(c.before, c.after));
        EXPECT_FALSE(naturalNameLess(c.after, c.before));
    }
}
