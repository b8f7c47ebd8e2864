// Standard input and output as nemra-cli's files ("-"): the core reads and
// writes files by path, so a mesh from standard input is first copied into
// a private scratch folder, and a mesh for standard output written there and
// then copied out. The folder goes when the object does.
#pragma once

#include <string>
#include <vector>

class NCliScratch {
public:
    NCliScratch() = default;
    ~NCliScratch();
    NCliScratch(const NCliScratch&) = delete;
    NCliScratch& operator=(const NCliScratch&) = delete;

    // A path in the folder (made at the first call) named name. Empty when
    // the folder cannot be made; error then says why.
    std::string path(const std::string& name, std::string& error);

private:
    std::string m_sFolder;
    std::vector<std::string> m_oFiles;
};

// Copies the whole of standard input into path. Returns an empty string or
// what went wrong.
std::string copyStandardInput(const std::string& path);

// Writes bytes, or the whole file at path, to standard output.
std::string writeStandardOutput(const unsigned char* bytes, size_t size);
std::string copyToStandardOutput(const std::string& path);

// Whether output names input itself (the same device and inode: the same
// path, a link to it, another name of it). False when either does not exist.
bool isSameFile(const std::string& input, const std::string& output);
