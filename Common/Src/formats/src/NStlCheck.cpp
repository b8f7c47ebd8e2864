#include "NStlCheck.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstring>

#include "mesh/Nemra.h" // the mesh library's types, before its importer

#include <wrap/io_trimesh/import_stl.h>

#include "base/NStatus.h"

namespace {

// Bytes at the start of the file: enough for a binary header and count, and
// for the text the importer looks at when it tells the forms apart.
constexpr size_t kHeadSize = 1024;

size_t readHead(const char* path, unsigned char* buf, size_t n) {
    const int fd = open(path, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return 0;
    size_t got = 0;
    while (got < n) {
        const ssize_t r = read(fd, buf + got, n - got);
        if (r <= 0)
            break;
        got += size_t(r);
    }
    close(fd);
    return got;
}

bool startsWithSolid(const unsigned char* head, size_t n) {
    size_t i = 0;
    if (n >= 3 && std::memcmp(head, "\xEF\xBB\xBF", 3) == 0)
        i = 3; // a byte-order mark
    while (i < n && (head[i] == ' ' || head[i] == '\t' || head[i] == '\r' || head[i] == '\n'))
        ++i;
    return n - i >= 5 && std::memcmp(head + i, "solid", 5) == 0;
}

} // namespace

int checkStlForm(const char* path, uint64_t size) {
    bool binary = false;
    if (!vcg::tri::io::ImporterSTL<Nemra>::IsSTLBinary(path, binary))
        return NStatusDamaged;

    unsigned char head[kHeadSize];
    const size_t n = readHead(path, head, size < kHeadSize ? size_t(size) : kHeadSize);
    if (binary) {
        uint32_t count = 0;
        if (n < 84)
            return NStatusDamaged;
        std::memcpy(&count, head + 80, 4);
        return count > kStlMaxFacets ? NStatusTooLarge : NStatusOk;
    }
    // Text: it must say what it is, and binary bytes that happen to be below
    // 128 (a cut binary file, say) give themselves away by their NULs.
    if (!startsWithSolid(head, n) || std::memchr(head, 0, n) != nullptr)
        return NStatusDamaged;
    return NStatusOk;
}
