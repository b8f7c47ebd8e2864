// Files that several programs share (the viewer's cache folder) and that one
// of them may remove while another still needs them: whoever needs a file
// holds it (a shared lock on it, which every process sees), and a removal
// through removeUnlessHeld passes over a file anyone holds. The hold is on
// the file, not on its name: a file renamed or given another name stays
// held under all of them.
#pragma once

#include <string>
#include <vector>

class NFileHold {
public:
    NFileHold() = default;
    // Holds the file at path; holds nothing when it cannot be opened.
    explicit NFileHold(const std::string& path);
    // Takes over an open descriptor of the file and holds the file with it.
    static NFileHold ofDescriptor(int fd);
    ~NFileHold();
    NFileHold(NFileHold&& other) noexcept;
    NFileHold& operator=(NFileHold&& other) noexcept;
    NFileHold(const NFileHold&) = delete;
    NFileHold& operator=(const NFileHold&) = delete;

    // Whether a file is held; false too when the file was removed before
    // the hold was taken.
    bool holds() const { return m_iFd >= 0; }
    void release();

private:
    int m_iFd = -1;
};

// Removes the names, every one a name of the same file, unless some process
// holds that file; true when they were removed (a name already gone counts
// as removed).
bool removeUnlessHeld(const std::vector<std::string>& names);

// Makes path another name of the file at existing, in one step: what was at
// path before is replaced, and another program never finds path missing.
// NStatusOk or the reason (a file system without such names: the reason of
// link(2)).
int linkReplacing(const std::string& existing, const std::string& path);
