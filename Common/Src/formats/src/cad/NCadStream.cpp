/*
 * Writes triangles to a descriptor as a header followed by positions, corners and optional
 * colours, and turns such bytes back into triangles. Numbers travel in the machine's own byte
 * order and layout, so both sides must agree on NCadStreamHeader. The reader checks magic, status,
 * sizes and values in that order, and its result counts only with NStatusOk.
 */
#include "cad/NCadStream.h"

#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>

#include "base/NStatus.h"

namespace {

const char kMagic[8] = {'N', 'E', 'M', 'R', 'A', 'C', 'A', 'D'};

bool writeAll(int fd, const void* data, size_t size) {
    const auto* at = static_cast<const unsigned char*>(data);
    while (size > 0) {
        // write may take only part of the data, so the loop goes on from where it stopped.
        const ssize_t n = ::write(fd, at, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        at += n;
        size -= size_t(n);
    }
    return true;
}

} // namespace

bool writeCadStream(int fd, int status, const NCadTriangles& t) {
    // The fields fill 32 bytes without padding, so the struct can be sent just as it lies in
    // memory.
    NCadStreamHeader header{};
    std::memcpy(header.magic, kMagic, sizeof kMagic);
    header.status = uint32_t(status);
    header.coloured = t.colours.empty() ? 0 : 1;
    header.vertices = t.positions.size() / 3;
    header.triangles = t.corners.size() / 3;
    return writeAll(fd, &header, sizeof header) &&
           writeAll(fd, t.positions.data(), t.positions.size() * sizeof(float)) &&
           writeAll(fd, t.corners.data(), t.corners.size() * sizeof(uint32_t)) &&
           writeAll(fd, t.colours.data(), t.colours.size());
}

int readCadStream(const std::vector<unsigned char>& bytes, NCadTriangles& t) {
    NCadStreamHeader header;
    if (bytes.size() < sizeof header)
        return NStatusDamaged;
    std::memcpy(&header, bytes.data(), sizeof header);
    if (std::memcmp(header.magic, kMagic, sizeof kMagic) != 0 || header.coloured > 1)
        return NStatusDamaged;
    // Four failure codes pass through; any other number becomes NStatusDamaged, so a caller never
    // gets an unknown status from the stream.
    if (header.status != NStatusOk)
        return header.status == uint32_t(NStatusDamaged) ||
                       header.status == uint32_t(NStatusOutOfMemory) ||
                       header.status == uint32_t(NStatusTooLarge) ||
                       header.status == uint32_t(NStatusNotSupported)
                   ? int(header.status)
                   : int(NStatusDamaged);
    // Counts within what came (so no product overflows), then exactly it.
    const uint64_t rest = bytes.size() - sizeof header;
    if (header.vertices > rest / 12 || header.triangles > rest / 12)
        return NStatusDamaged;
    // 4 vertices and 2 coloured triangles need 48 + 24 + 8 = 80 bytes after the header.
    const uint64_t need =
        header.vertices * 12 + header.triangles * 12 + header.coloured * header.triangles * 4;
    if (need != rest)
        return NStatusDamaged;
    const unsigned char* at = bytes.data() + sizeof header;
    t.positions.resize(size_t(header.vertices) * 3);
    std::memcpy(t.positions.data(), at, t.positions.size() * sizeof(float));
    at += t.positions.size() * sizeof(float);
    t.corners.resize(size_t(header.triangles) * 3);
    std::memcpy(t.corners.data(), at, t.corners.size() * sizeof(uint32_t));
    at += t.corners.size() * sizeof(uint32_t);
    t.colours.assign(at, at + header.coloured * header.triangles * 4);
    // The values are checked after copying, so t can hold data even when NStatusDamaged is
    // returned.
    for (const float x : t.positions)
        if (!std::isfinite(x))
            return NStatusDamaged;
    // importCad uses the corners as indexes into the vertex array without another test.
    for (const uint32_t c : t.corners)
        if (c >= header.vertices)
            return NStatusDamaged;
    return NStatusOk;
}
