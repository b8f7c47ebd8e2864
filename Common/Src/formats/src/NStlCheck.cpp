#include "NStlCheck.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <string>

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

// The bytes of a binary facet: normal, three corners, attribute.
constexpr uint64_t kFacetBytes = 50;

// Printable ASCII and white space only: a text file, whatever it says.
bool plainText(const unsigned char* head, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        const unsigned char c = head[i];
        if (c > 126 || (c < 32 && c != '\n' && c != '\r' && c != '\t'))
            return false;
    }
    return n > 0;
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

int checkStlForm(const char* path, uint64_t size, std::string* detail) {
    const auto say = [detail](std::string text) {
        if (detail)
            *detail = std::move(text);
    };
    unsigned char head[kHeadSize];
    const size_t n = readHead(path, head, size < kHeadSize ? size_t(size) : kHeadSize);
    // Text must say what it is, and binary bytes that happen to be below 128
    // (a cut binary file, say) give themselves away by their NULs.
    const bool text = startsWithSolid(head, n) && std::memchr(head, 0, n) == nullptr;
    if (!text && plainText(head, n)) {
        say("it is text, but does not begin with \"solid\" as an ASCII STL does");
        return NStatusDamaged;
    }
    uint32_t count = 0;
    if (!text) {
        // Meant as binary: the header's count of facets is the file's size.
        if (n < 84) {
            say("the file is " + std::to_string(size) +
                " bytes long, shorter than the 84 bytes of a binary STL's header");
            return NStatusDamaged;
        }
        std::memcpy(&count, head + 80, 4);
        const uint64_t held = (size - 84) / kFacetBytes;
        if (held < count) {
            say("the file ends after " + std::to_string(held) + " of the " + std::to_string(count) +
                " facets its header promises");
            return NStatusDamaged;
        }
        if (count > kStlMaxFacets)
            return NStatusTooLarge;
    }
    bool binary = false;
    if (!vcg::tri::io::ImporterSTL<Nemra>::IsSTLBinary(path, binary)) {
        if (!text)
            say("its header promises " + std::to_string(count) + " facets, " +
                std::to_string(84 + kFacetBytes * uint64_t(count)) + " bytes, but the file holds " +
                std::to_string(size));
        return NStatusDamaged;
    }
    if (binary) {
        // Binary by its size, though it may begin like text.
        if (n < 84)
            return NStatusDamaged;
        std::memcpy(&count, head + 80, 4);
        return count > kStlMaxFacets ? NStatusTooLarge : NStatusOk;
    }
    if (!text) {
        say("it is neither a binary STL nor text beginning with \"solid\"");
        return NStatusDamaged;
    }
    return NStatusOk;
}
