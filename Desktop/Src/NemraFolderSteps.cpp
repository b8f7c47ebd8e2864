/*
 * Finds the file before or after the shown one and hands it to the owner to open. step() asks for
 * the shown path, neighbourFile() lists that file's folder and searches it, and an empty answer
 * becomes a status line instead of an open. The list is sorted and searched with the same
 * naturalNameLess(), which the binary searches need.
 */
#include "NemraFolderSteps.h"

#include <algorithm>

#include "base/NPath.h"
#include "formats/NFileTypes.h"
#include "NemraRecentFiles.h"
#include "NemraStatusLine.h"
#include "PlatformFiles.h"
#include "PlatformLocale.h"

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// -1, 0 or 1 as a comes before, with or after b: runs of digits by their
// value, all else byte by byte; where that is all alike, the name whose
// first differing number has fewer leading zeros first.
int compareNatural(const std::string& a, const std::string& b) {
    size_t i = 0, j = 0;
    // Equal numbers written with more or fewer zeros decide only at the end.
    int zeros = 0;
    while (i < a.size() && j < b.size()) {
        if (isDigit(a[i]) && isDigit(b[j])) {
            size_t ei = i, ej = j;
            while (ei < a.size() && isDigit(a[ei]))
                ++ei;
            while (ej < b.size() && isDigit(b[ej]))
                ++ej;
            // Skips leading zeros but keeps the last digit, so "000" is compared as "0" and not as
            // nothing.
            size_t si = i, sj = j;
            while (si + 1 < ei && a[si] == '0')
                ++si;
            while (sj + 1 < ej && b[sj] == '0')
                ++sj;
            // Without leading zeros the longer run is the larger number: "part2" against "part10"
            // is 1 digit to 2, so -1. No run is turned into an integer, so a long one cannot
            // overflow.
            if (ei - si != ej - sj)
                return ei - si < ej - sj ? -1 : 1;
            if (const int c = a.compare(si, ei - si, b, sj, ej - sj); c != 0)
                return c < 0 ? -1 : 1;
            // Only the first such difference counts. "a01" against "a1": run lengths 2 and 1 set
            // zeros to 1, so "a1" comes first if the rest is alike.
            if (zeros == 0 && ei - i != ej - j)
                zeros = ei - i < ej - j ? -1 : 1;
            i = ei;
            j = ej;
            continue;
        }
        // Compared unsigned, so bytes from 128 up, as in UTF-8 letters, come after ASCII whether
        // or not char is signed.
        const auto ca = static_cast<unsigned char>(a[i]), cb = static_cast<unsigned char>(b[j]);
        if (ca != cb)
            return ca < cb ? -1 : 1;
        ++i;
        ++j;
    }
    // At least one name has run out: if the other goes on, the shorter comes first, whatever the
    // zeros say.
    if (i < a.size())
        return 1;
    return j < b.size() ? -1 : zeros;
}

} // namespace

bool naturalNameLess(const std::string& a, const std::string& b) {
    const int folded = compareNatural(plat::caseFolded(a), plat::caseFolded(b));
    // Names that fold alike ("A.stl", "a.stl") keep one order all the same.
    return folded != 0 ? folded < 0 : a < b;
}

std::vector<std::string> meshFilesInFolder(const std::string& folder) {
    std::vector<std::string> names;
    for (const plat::FileFacts& facts : plat::filesInFolder(folder))
        if (facts.regular && fileTypeOfPath(facts.name.c_str()))
            names.push_back(facts.name);
    std::sort(names.begin(), names.end(), naturalNameLess);
    std::vector<std::string> paths;
    paths.reserve(names.size());
    for (const std::string& name : names)
        paths.push_back(plat::appendingPathComponent(folder, name));
    return paths;
}

std::string neighbourFile(const std::string& path, int step) {
    const std::string absolute = absolutePath(path);
    const std::string folder = folderOfPath(absolute);
    const std::string name = fileNameOfPath(absolute);
    const std::vector<std::string> files = meshFilesInFolder(folder);
    std::vector<std::string> names;
    names.reserve(files.size());
    for (const std::string& file : files)
        names.push_back(fileNameOfPath(file));
    if (step > 0) {
        // The name need not be in the list: with only part1 and part3 there, part2 gives part3
        // here and part1 in the search below.
        const auto next = std::upper_bound(names.begin(), names.end(), name, naturalNameLess);
        return next == names.end() ? "" : plat::appendingPathComponent(folder, *next);
    }
    const auto at = std::lower_bound(names.begin(), names.end(), name, naturalNameLess);
    return at == names.begin() ? "" : plat::appendingPathComponent(folder, *(at - 1));
}

NemraFolderSteps::NemraFolderSteps(plat::Window& window, ShownFile shown, OpenFile open)
    : m_rWindow(window), m_oShown(std::move(shown)), m_oOpen(std::move(open)),
      m_oPrevious(window, "previousFileMenuItem", [this](plat::MenuItem&) { step(-1); }),
      m_oNext(window, "nextFileMenuItem", [this](plat::MenuItem&) { step(1); }) {}

void NemraFolderSteps::step(int direction) {
    const std::string shown = m_oShown();
    if (shown.empty()) {
        m_rWindow.setStatusText("No file is shown: open one first, then step through its folder.");
        return;
    }
    const std::string next = neighbourFile(shown, direction);
    if (next.empty()) {
        m_rWindow.setStatusText(displayName(shown) + " is the " +
                                (direction > 0 ? "last" : "first") +
                                " file Nemra opens in its folder.");
        return;
    }
    m_oOpen(next);
}
