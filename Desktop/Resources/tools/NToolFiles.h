// The files the build's small writers read and write: a whole file read, and
// a file written only when its content changes, so that nothing after it is
// built again for nothing.
#pragma once

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

inline bool readWhole(const char* path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream all;
    all << in.rdbuf();
    text = all.str();
    return true;
}

// 0, or 1 with a message naming the tool when the file cannot be written.
inline int writeIfChanged(const char* tool, const char* path, const std::string& text) {
    std::string old;
    if (readWhole(path, old) && old == text)
        return 0;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out) {
        std::fprintf(stderr, "%s: cannot write %s\n", tool, path);
        return 1;
    }
    return 0;
}
