// File ▸ Previous File and Next File (Page Up, Page Down): the file before or
// after the one shown in its folder, among the files of the types the viewer
// opens (the table of file types), in the order a file manager shows them:
// names compared with their case folded and runs of digits as numbers
// ("part2" before "part10"). The steps stop at the ends of the folder, and
// the status line says so, rather than going round again unnoticed.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "NemraMenuBinding.h"
#include "PlatformWindow.h"

// Whether a comes before b in the order a file manager shows names.
bool naturalNameLess(const std::string& a, const std::string& b);

// The paths of the files of the folder of a type the viewer opens, in that
// order.
std::vector<std::string> meshFilesInFolder(const std::string& folder);

// The file step places after (1) or before (-1) the file at path in its
// folder, whether or not that file is still there; empty at the end.
std::string neighbourFile(const std::string& path, int step);

class NemraFolderSteps {
public:
    using ShownFile = std::function<std::string()>;
    using OpenFile = std::function<void(const std::string& path)>;

    NemraFolderSteps(plat::Window& window, ShownFile shown, OpenFile open);

    void step(int direction);

private:
    plat::Window& m_rWindow;
    ShownFile m_oShown;
    OpenFile m_oOpen;
    NemraMenuBinding m_oPrevious;
    NemraMenuBinding m_oNext;
};
