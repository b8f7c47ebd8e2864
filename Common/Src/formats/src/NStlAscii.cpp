#include "NStlAscii.h"

#include <fast_float/fast_float.h>

#include <algorithm>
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

// A letter in lower case, whatever the locale; other bytes as they are
// (none of them is a keyword's letter).
char lower(char c) {
    return c >= 'A' && c <= 'Z' ? char(c | 0x20) : c;
}

// The words and numbers of the importer's reader, over bytes in memory.
class Words {
public:
    Words(const char* data, size_t size, size_t from)
        : m_pData(data), m_nSize(size), m_nPos(from) {}

    size_t pos() const { return m_nPos; }

    bool skipBlanks() {
        while (m_nPos < m_nSize && blank(m_pData[m_nPos]))
            ++m_nPos;
        return m_nPos < m_nSize;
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
        const auto is = [&](const char* k) { return spelt(start, k); };
        return is("facet") ? Facet : is("solid") ? Solid : is("endsolid") ? EndSolid : Other;
    }

    // The next word is the keyword, in any case; false for another word or
    // none.
    bool expect(const char* keyword) {
        if (!skipBlanks())
            return false;
        const size_t start = m_nPos;
        while (m_nPos < m_nSize && !blank(m_pData[m_nPos]))
            ++m_nPos;
        return spelt(start, keyword);
    }

    // Three numbers, each as much of its word as strtof reads: false when
    // one is missing.
    bool numbers(float* out) {
        for (int k = 0; k < 3; ++k)
            if (!skipBlanks() || !number(out[k]))
                return false;
        return true;
    }

private:
    // The word from start to here is the keyword (lower case) in any case.
    bool spelt(size_t start, const char* keyword) const {
        const size_t n = m_nPos - start;
        if (n != std::strlen(keyword))
            return false;
        for (size_t i = 0; i < n; ++i)
            if (lower(m_pData[start + i]) != keyword[i])
                return false;
        return true;
    }

    // A number as strtof reads it from the word at hand: only its
    // characters are taken, and none is a matching failure.
    bool number(float& x) {
        const char* word = m_pData + m_nPos;
        // Most words are a finite decimal number whole, which fast_float
        // reads as the careful reading below would: taken at once.
        const char* end = m_pData + m_nSize;
        const char* first = word + (word[0] == '+' && word + 1 < end && !blank(word[1]) &&
                                    word[1] != '+' && word[1] != '-');
        const fast_float::from_chars_result whole = fast_float::from_chars(first, end, x);
        if (whole.ec == std::errc() && std::isfinite(x) &&
            (whole.ptr == end || blank(*whole.ptr)) &&
            size_t(whole.ptr - word) < kLongestNumberWord) {
            m_nPos += size_t(whole.ptr - word);
            return true;
        }
        size_t n = 0;
        bool hex = false, paren = false;
        for (; m_nPos + n < m_nSize && !blank(word[n]); ++n) {
            hex = hex || word[n] == 'x' || word[n] == 'X';
            paren = paren || word[n] == '(';
        }
        if (n >= kLongestNumberWord)
            return false;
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
};

bool finite(const vcg::Point3f& p) {
    return std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]);
}

enum class PartEnd { Done, AtNext, Overran, Damaged };

// Reads facets from `from` (between two facets) until the bytes end, or
// until, between two facets, the next word starts at or past `next`. Between
// facets stand "facet", or "solid" and "endsolid" lines; every keyword of a
// facet must stand in its place: another word is damage.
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
        if (word == Words::Solid || word == Words::EndSolid) {
            in.skipLine();
            continue;
        }
        if (word != Words::Facet || !in.expect("normal") || !in.numbers(n) || !in.expect("outer") ||
            !in.expect("loop"))
            return PartEnd::Damaged;
        vcg::Point3f v[3];
        for (auto& corner : v) {
            if (!in.expect("vertex") || !in.numbers(n))
                return PartEnd::Damaged;
            corner = vcg::Point3f(n[0], n[1], n[2]);
        }
        if (!finite(v[0]) || !finite(v[1]) || !finite(v[2]))
            return PartEnd::Damaged;
        // A facet cut short; one whose "endfacet" ends the file is complete.
        if (!in.expect("endloop") || !in.expect("endfacet"))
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
            facet = lower(data[i + k]) == "facet"[k];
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
