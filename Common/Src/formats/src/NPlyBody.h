// The values of a PLY body, read one at a time from bytes in memory, in
// any of the three forms: every scalar type, in either byte order.
#pragma once

#include <cstddef>
#include <cstdint>

#include "NPlyHeader.h"

class NPlyBody {
public:
    NPlyBody(const char* data, size_t size, NPlyFormat format)
        : m_pData(data), m_nSize(size), m_eFormat(format) {}

    // One value of the type as a double (every value of every type is
    // one). False when the body ends, or where the text is no number of
    // the type as a whole word (an integer type takes no fraction and
    // nothing beyond its range).
    bool read(NPlyType t, double& value);
    // One list count, or one integer value: false as read, and for a
    // negative count.
    bool readCount(NPlyType t, uint64_t& count);
    // Passes over n values of the type.
    bool skip(NPlyType t, uint64_t n);
    // Bytes not read yet.
    size_t left() const { return m_nSize - m_nPos; }
    // Nothing but white space is left of a text body, nothing at all of a
    // binary one: a read that failed there found the file's end.
    bool atEnd() const;
    bool binary() const { return m_eFormat != NPlyFormat::Ascii; }
    bool littleEndian() const { return m_eFormat == NPlyFormat::BinaryLittle; }
    // The bytes not read yet, for a reader that takes records of a binary
    // body whole; pass then moves past the n it took (false beyond the end).
    const char* rest() const { return m_pData + m_nPos; }
    bool pass(size_t n) {
        if (n > left())
            return false;
        m_nPos += n;
        return true;
    }

private:
    bool readBinary(NPlyType t, double& value);
    bool readText(NPlyType t, double& value);

    const char* m_pData;
    size_t m_nSize;
    size_t m_nPos = 0;
    NPlyFormat m_eFormat;
};
