/*
 * Copies whole streams between standard input or output and named files in blocks of 64 KiB, and
 * owns the scratch folder such files can lie in. Failures come back as text, empty for success.
 * Bytes given to standard output may still wait in stdio's buffer on return, so a full disk can
 * show only when main flushes and closes the stream.
 */
#include "NCliStreams.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

NCliScratch::~NCliScratch() {
    // The files go first, since rmdir removes only an empty folder; a name handed out but never
    // written merely makes unlink fail.
    for (const std::string& file : m_oFiles)
        unlink(file.c_str());
    if (!m_sFolder.empty())
        rmdir(m_sFolder.c_str());
}

std::string NCliScratch::path(const std::string& name, std::string& error) {
    if (m_sFolder.empty()) {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/nemra-cli.XXXXXX";
        // mkdtemp replaces the X's in place, so pattern holds the real name only afterwards.
        if (!mkdtemp(pattern.data())) {
            error = std::string("cannot make a scratch folder: ") + std::strerror(errno);
            return "";
        }
        m_sFolder = pattern;
    }
    m_oFiles.push_back(m_sFolder + "/" + name);
    return m_oFiles.back();
}

std::string copyStandardInput(const std::string& path) {
    FILE* out = std::fopen(path.c_str(), "wb");
    if (!out)
        return std::strerror(errno);
    std::vector<char> buffer(1 << 16);
    std::string error;
    for (;;) {
        const size_t n = std::fread(buffer.data(), 1, buffer.size(), stdin);
        if (n > 0 && std::fwrite(buffer.data(), 1, n, out) != n) {
            error = std::strerror(errno);
            break;
        }
        // A short count is the end of input or a read error, which only ferror tells apart.
        if (n < buffer.size()) {
            if (std::ferror(stdin))
                error = std::string("standard input: ") + std::strerror(errno);
            break;
        }
    }
    // Closing flushes what stdio still holds, so a write can fail only here; an earlier error is
    // kept.
    if (std::fclose(out) != 0 && error.empty())
        error = std::strerror(errno);
    return error;
}

std::string writeStandardOutput(const unsigned char* bytes, size_t size) {
    if (size > 0 && std::fwrite(bytes, 1, size, stdout) != size)
        return std::string("standard output: ") + std::strerror(errno);
    return "";
}

std::string copyToStandardOutput(const std::string& path) {
    FILE* in = std::fopen(path.c_str(), "rb");
    if (!in)
        return std::strerror(errno);
    std::vector<unsigned char> buffer(1 << 16);
    std::string error;
    for (;;) {
        const size_t n = std::fread(buffer.data(), 1, buffer.size(), in);
        error = writeStandardOutput(buffer.data(), n);
        if (!error.empty() || n < buffer.size())
            break;
    }
    std::fclose(in);
    return error;
}

bool isSameFile(const std::string& input, const std::string& output) {
    struct stat in {};
    struct stat out {};
    return stat(input.c_str(), &in) == 0 && stat(output.c_str(), &out) == 0 &&
           in.st_dev == out.st_dev && in.st_ino == out.st_ino;
}
