/*
 * Reads up to 512 bytes from the start of a regular file and tests them against the marks of five
 * formats. readFileHead has to succeed first, since the rules rely on the count, size and path it
 * fills in. Four rules judge by what the head already holds; the 3MF rule opens the file again
 * through the path.
 */
#include "NFileHead.h"

#include <fcntl.h>
#include <unistd.h>
#include <zip.h>

#include <cstring>
#include <memory>
#include <string_view>
#include <sys/stat.h>

namespace {

bool startsWith(const NFileHead& head, const char* text) {
    const size_t n = std::strlen(text);
    return head.count >= n && std::memcmp(head.bytes, text, n) == 0;
}

struct ZipCloser {
    void operator()(zip_t* zip) const { zip_discard(zip); }
};

} // namespace

bool readFileHead(const char* path, NFileHead& head) {
    // Only the pointer is kept, so the caller's string must outlive the head.
    head.path = path;
    head.count = 0;
    const int fd = open(path, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return false;
    struct stat st;
    const bool regular = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    if (regular) {
        head.size = uint64_t(st.st_size);
        while (head.count < NFileHead::kSize) {
            const ssize_t r = read(fd, head.bytes + head.count, NFileHead::kSize - head.count);
            // A failed read ends the loop like the end of the file: the head is then short, and
            // the result is still true.
            if (r <= 0)
                break;
            head.count += size_t(r);
        }
    }
    close(fd);
    return regular;
}

bool looksLikeBinaryStl(const NFileHead& head) {
    if (head.count < 84)
        return false;
    uint32_t facets = 0;
    std::memcpy(&facets, head.bytes + 80, 4);
    // The product is taken in 64 bits so a large count cannot wrap; 12 facets need 84 + 600 = 684
    // bytes.
    return facets > 0 && head.size == 84 + 50 * uint64_t(facets);
}

bool looksLikePly(const NFileHead& head) {
    return startsWith(head, "ply\n") || startsWith(head, "ply\r\n");
}

bool looksLikeOff(const NFileHead& head) {
    // [ST][C][N][4][n]OFF, in this order.
    const std::string_view text(reinterpret_cast<const char*>(head.bytes), head.count);
    size_t i = 0;
    const auto take = [&](std::string_view prefix) {
        if (text.substr(i, prefix.size()) != prefix)
            return false;
        i += prefix.size();
        return true;
    };
    // A prefix that is absent leaves i where it was, so "COFF" passes over ST, takes C and then
    // OFF, ending at i = 4.
    for (const std::string_view prefix : {"ST", "C", "N", "4", "n"})
        take(prefix);
    if (!take("OFF") || i == text.size())
        return false;
    const char next = text[i];
    return next == '\n' || next == '\r' || next == ' ' || next == '\t' || next == '#';
}

bool looksLike3mf(const NFileHead& head) {
    if (!startsWith(head, "PK\x03\x04") || !head.path)
        return false;
    int error = 0;
    const std::unique_ptr<zip_t, ZipCloser> zip(zip_open(head.path, ZIP_RDONLY, &error));
    return zip && zip_name_locate(zip.get(), "3D/3dmodel.model", ZIP_FL_NOCASE) >= 0;
}

bool looksLikeGlb(const NFileHead& head) {
    if (!startsWith(head, "glTF") || head.count < 8)
        return false;
    uint32_t version = 0;
    std::memcpy(&version, head.bytes + 4, 4);
    return version == 2;
}
