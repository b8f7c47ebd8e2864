/*
 * Reads typed scalars from a PLY body, as text words or as fixed-size binary values, and hands
 * each over as a double. The format given at construction picks the form, and all reading and
 * skipping advances the same position. A binary body carries no marks between values, so callers
 * must ask for the types in the exact order of the file. A binary read that lacks bytes leaves the
 * position alone, while a text read has already passed the word it refuses.
 */
#include "NPlyBody.h"

#include <cfloat>
#include <charconv>
#include <cstring>
#include <utility>

namespace {

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// The range of an integer type.
bool inRange(NPlyType t, int64_t v) {
    switch (t) {
    case NPlyType::Char: return v >= INT8_MIN && v <= INT8_MAX;
    case NPlyType::UChar: return v >= 0 && v <= UINT8_MAX;
    case NPlyType::Short: return v >= INT16_MIN && v <= INT16_MAX;
    case NPlyType::UShort: return v >= 0 && v <= UINT16_MAX;
    case NPlyType::Int: return v >= INT32_MIN && v <= INT32_MAX;
    case NPlyType::UInt: return v >= 0 && v <= int64_t(UINT32_MAX);
    default: return false;
    }
}

// memcpy rather than a pointer cast, as the byte buffer need not be aligned for T.
template <class T> double valueOf(const unsigned char* b) {
    T v;
    std::memcpy(&v, b, sizeof v);
    return double(v);
}

} // namespace

bool NPlyBody::atEnd() const {
    if (binary())
        return left() == 0;
    for (size_t i = m_nPos; i < m_nSize; ++i)
        if (!isSpace(m_pData[i]))
            return false;
    return true;
}

bool NPlyBody::read(NPlyType t, double& value) {
    return binary() ? readBinary(t, value) : readText(t, value);
}

bool NPlyBody::readCount(NPlyType t, uint64_t& count) {
    double v = 0;
    // The type is tested first, so a floating type fails before anything is read; a negative count
    // fails with its value already passed.
    if (!plyIsInteger(t) || !read(t, v) || v < 0)
        return false;
    count = uint64_t(v);
    return true;
}

bool NPlyBody::skip(NPlyType t, uint64_t n) {
    if (binary()) {
        const size_t size = plySize(t);
        // Dividing the bytes left, not multiplying n, keeps a huge n from overflowing: with 10
        // bytes left and 4-byte values, n may be at most 2.
        if (n > left() / size)
            return false;
        m_nPos += size_t(n) * size;
        return true;
    }
    // Text values have no fixed width, so each word is parsed, and a malformed one stops the skip
    // there.
    double unused = 0;
    for (uint64_t k = 0; k < n; ++k)
        if (!readText(t, unused))
            return false;
    return true;
}

bool NPlyBody::readBinary(NPlyType t, double& value) {
    const size_t n = plySize(t);
    if (left() < n)
        return false;
    unsigned char b[8];
    std::memcpy(b, m_pData + m_nPos, n);
    m_nPos += n;
    // For n = 4 this swaps bytes 0 and 3, then 1 and 2; a single byte has nothing to swap.
    if (m_eFormat == NPlyFormat::BinaryBig)
        for (size_t k = 0; k < n / 2; ++k)
            std::swap(b[k], b[n - 1 - k]);
    switch (t) {
    case NPlyType::Char: value = valueOf<int8_t>(b); break;
    case NPlyType::UChar: value = valueOf<uint8_t>(b); break;
    case NPlyType::Short: value = valueOf<int16_t>(b); break;
    case NPlyType::UShort: value = valueOf<uint16_t>(b); break;
    case NPlyType::Int: value = valueOf<int32_t>(b); break;
    case NPlyType::UInt: value = valueOf<uint32_t>(b); break;
    case NPlyType::Float: value = valueOf<float>(b); break;
    case NPlyType::Double: value = valueOf<double>(b); break;
    default: return false;
    }
    return true;
}

bool NPlyBody::readText(NPlyType t, double& value) {
    while (m_nPos < m_nSize && isSpace(m_pData[m_nPos]))
        ++m_nPos;
    const char* start = m_pData + m_nPos;
    while (m_nPos < m_nSize && !isSpace(m_pData[m_nPos]))
        ++m_nPos;
    const char* end = m_pData + m_nPos;
    if (start == end)
        return false;
    // A leading plus, which the conversions below do not take.
    if (*start == '+' && end - start > 1 && start[1] != '-')
        ++start;
    // Parsing in 64 bits leaves the range to inRange: 300 as UChar parses but is refused. "1.5"
    // stops at the point, short of end.
    if (plyIsInteger(t)) {
        int64_t v = 0;
        const auto r = std::from_chars(start, end, v);
        if (r.ec != std::errc() || r.ptr != end || !inRange(t, v))
            return false;
        value = double(v);
        return true;
    }
    const auto r = std::from_chars(start, end, value);
    return r.ec == std::errc() && r.ptr == end;
}
