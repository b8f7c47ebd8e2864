#include "NStlAscii.h"

#include <fast_float/fast_float.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/NParallel.h"
#include "base/NStatus.h"

namespace {

// The longest word the importer took where a number belongs: its buffer.
constexpr size_t kLongestNumberWord = size_t(1) << 16;

bool blank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// The words and numbers of the importer's reader, over bytes in memory.
class Words {
public:
    Words(const char* data, size_t size, size_t from)
        : m_pData(data), m_nSize(size), m_nPos(from) {}

    size_t pos() const { return m_nPos; }
    bool atEnd() const { return m_nPos == m_nSize; }
    bool damaged() const { return m_bTooLong; }

    bool skipBlanks() {
        while (m_nPos < m_nSize && blank(m_pData[m_nPos]))
            ++m_nPos;
        return m_nPos < m_nSize;
    }
    bool skipWord() {
        if (!skipBlanks())
            return false;
        while (m_nPos < m_nSize && !blank(m_pData[m_nPos]))
            ++m_nPos;
        return true;
    }
    void skipLine() {
        while (m_nPos < m_nSize && m_pData[m_nPos] != '\n' && m_pData[m_nPos] != '\r')
            ++m_nPos;
        if (m_nPos < m_nSize)
            ++m_nPos;
    }

    enum Keyword { End, Facet, Solid, EndSolid, Other };
    Keyword keyword() {
        if (!skipBlanks())
            return End;
        const size_t start = m_nPos;
        while (m_nPos < m_nSize && !blank(m_pData[m_nPos]))
            ++m_nPos;
        const size_t n = m_nPos - start;
        const auto is = [&](const char* k) {
            if (n != std::strlen(k))
                return false;
            for (size_t i = 0; i < n; ++i)
                if (std::tolower(static_cast<unsigned char>(m_pData[start + i])) != k[i])
                    return false;
            return true;
        };
        return is("facet") ? Facet : is("solid") ? Solid : is("endsolid") ? EndSolid : Other;
    }

    // fscanf's "%*s"×words " %f"×count: the numbers converted, or -1 when the
    // bytes end before the first of them.
    int scan(int words, float* out, int count) {
        for (int w = 0; w < words; ++w)
            if (!skipWord())
                return -1;
        int got = 0;
        for (; got < count; ++got) {
            if (!skipBlanks())
                return got == 0 ? -1 : got;
            if (!number(out[got]))
                break;
        }
        if (got == count)
            skipBlanks();
        return got;
    }

private:
    // A number as strtof reads it from the word at hand: only its
    // characters are taken, and none is a matching failure.
    bool number(float& x) {
        const char* word = m_pData + m_nPos;
        size_t n = 0;
        bool hex = false, paren = false;
        for (; m_nPos + n < m_nSize && !blank(word[n]); ++n) {
            hex = hex || word[n] == 'x' || word[n] == 'X';
            paren = paren || word[n] == '(';
        }
        if (n >= kLongestNumberWord) {
            m_bTooLong = true;
            return false;
        }
        if (!hex) {
            const char* first =
                word + (n > 1 && word[0] == '+' && word[1] != '+' && word[1] != '-');
            // fast_float rounds as strtof does, and takes what it reaches
            // past a float's range as strtof does (infinity, zero); a NaN's
            // spelled payload is left to the standard library's reading.
            const char* stop = nullptr;
            if (!paren) {
                const fast_float::from_chars_result r = fast_float::from_chars(first, word + n, x);
                stop = r.ec == std::errc() ? r.ptr : nullptr;
            } else {
                const std::from_chars_result r = std::from_chars(first, word + n, x);
                stop = r.ec == std::errc() ? r.ptr : nullptr;
            }
            if (stop) {
                m_nPos += size_t(stop - word);
                return true;
            }
        }
        const std::string text(word, n);
        char* stop = nullptr;
        x = std::strtof(text.c_str(), &stop);
        if (stop == text.c_str())
            return false;
        m_nPos += size_t(stop - text.c_str());
        return true;
    }

    const char* m_pData;
    size_t m_nSize;
    size_t m_nPos;
    bool m_bTooLong = false;
};

bool finite(const vcg::Point3f& p) {
    return std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]);
}

enum class PartEnd { Done, AtNext, Overran, Damaged };

// Reads facets from `from` (between two facets) until the bytes end, or
// until, between two facets, the next word starts at or past `next`.
PartEnd readPart(const char* data, size_t size, size_t from, size_t next,
                 std::vector<vcg::Point3f>& corners) {
    Words in(data, size, from);
    float n[3];
    for (;;) {
        if (!in.skipBlanks())
            return PartEnd::Done;
        if (in.pos() >= next)
            return in.pos() == next ? PartEnd::AtNext : PartEnd::Overran;
        const Words::Keyword word = in.keyword();
        if (word == Words::End)
            return PartEnd::Done;
        if (word == Words::Solid || word == Words::EndSolid) {
            in.skipLine();
            continue;
        }
        if (word != Words::Facet)
            continue;
        if (in.scan(1, n, 3) != 3) { // "normal x y z"
            if (in.damaged() || in.atEnd())
                return PartEnd::Damaged;
            continue;
        }
        in.scan(2, n, 0); // "outer loop"
        vcg::Point3f v[3];
        for (auto& corner : v) {
            if (in.scan(1, n, 3) != 3) // "vertex x y z"
                return PartEnd::Damaged;
            corner = vcg::Point3f(n[0], n[1], n[2]);
        }
        if (!finite(v[0]) || !finite(v[1]) || !finite(v[2]))
            return PartEnd::Damaged;
        int ret = in.scan(1, n, 0); // "endloop"
        if (ret != -1)
            ret = in.scan(1, n, 0); // "endfacet"
        // A facet cut short; one whose "endfacet" ends the file is complete.
        if (ret == -1)
            return PartEnd::Damaged;
        for (const auto& corner : v)
            corners.push_back(corner);
    }
}

// Where the next "facet" word at or after `at` starts, or size.
size_t nextFacetWord(const char* data, size_t size, size_t at) {
    for (size_t i = at; i + 5 <= size; ++i) {
        if ((data[i] | 0x20) != 'f' || (i > 0 && !blank(data[i - 1])))
            continue;
        bool facet = true;
        for (size_t k = 0; k < 5 && facet; ++k)
            facet = std::tolower(static_cast<unsigned char>(data[i + k])) == "facet"[k];
        if (facet && (i + 5 == size || blank(data[i + 5])))
            return i;
    }
    return size;
}

} // namespace

int readAsciiStlCorners(const char* data, size_t size,
                        std::vector<std::vector<vcg::Point3f>>& parts, size_t bytesPerPart) {
    parts.clear();
    // The first line is passed over: it ends at LF, at CR, or at the end.
    size_t start = 0;
    while (start < size && data[start] != '\n' && data[start] != '\r')
        ++start;
    if (start < size)
        ++start;

    const size_t wanted = partsFor(size - start, bytesPerPart);
    std::vector<size_t> from{start};
    for (size_t p = 1; p < wanted; ++p) {
        const size_t at = nextFacetWord(
            data, size, std::max(from.back() + 1, start + (size - start) * p / wanted));
        if (at < size)
            from.push_back(at);
    }
    from.push_back(size);
    const size_t count = from.size() - 1;
    std::vector<std::vector<vcg::Point3f>> read(count);
    std::vector<PartEnd> ends(count, PartEnd::Damaged);
    runInParts(count, [&](size_t p) {
        read[p].reserve((from[p + 1] - from[p]) / 64);
        ends[p] = readPart(data, size, from[p], from[p + 1], read[p]);
    });

    // In order: parts that end where the next starts are taken whole; from
    // the first that ran past it, one reader goes on to the end.
    size_t taken = 0;
    bool again = false;
    for (size_t p = 0; p < count; ++p) {
        if (ends[p] == PartEnd::Damaged)
            return NStatusDamaged;
        if (ends[p] == PartEnd::Overran) {
            again = true;
            break;
        }
        ++taken;
        if (ends[p] == PartEnd::Done)
            break;
    }
    read.resize(taken);
    if (again) {
        read.emplace_back();
        if (readPart(data, size, from[taken], size, read.back()) == PartEnd::Damaged)
            return NStatusDamaged;
    }
    parts = std::move(read);
    return NStatusOk;
}
