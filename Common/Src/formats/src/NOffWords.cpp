/*
 * Splits the bytes of an OFF text into words and turns single words into numbers. Reading moves
 * one shared position forward: skipSpace takes it to the start of a word, next takes it just past
 * the word's end, and restOfLine repeats the two until the line is used up. The words are views
 * into the caller's bytes, which must outlive them. The number functions keep no state and refuse
 * a word that the conversion does not use to its last character.
 */
#include "NOffWords.h"

#include <cfloat>
#include <charconv>
#include <cmath>

bool NOffWords::skipSpace(bool sameLine) {
    while (m_nPos < m_nSize) {
        const char c = m_pData[m_nPos];
        if (c == '#') {
            // Stops on the newline, not past it, so that the loop still sees the line's end and
            // sameLine holds after a comment.
            while (m_nPos < m_nSize && m_pData[m_nPos] != '\n')
                ++m_nPos;
        } else if (c == '\n') {
            if (sameLine)
                return false;
            ++m_nPos;
        } else if (c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f') {
            ++m_nPos;
        } else {
            return true;
        }
    }
    return false;
}

size_t NOffWords::line() const {
    size_t line = 1;
    // The last word ends at m_nPos; its own line is the one it ends on.
    for (size_t i = 0; i < m_nPos && i < m_nSize; ++i)
        line += m_pData[i] == '\n' ? 1 : 0;
    return line;
}

bool NOffWords::next(std::string_view& word) {
    if (!skipSpace(false))
        return false;
    const size_t start = m_nPos;
    while (m_nPos < m_nSize) {
        const char c = m_pData[m_nPos];
        // A "#" ends a word even without a space before it: "12#x" gives "12", and the next
        // skipSpace passes the rest.
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f' || c == '#')
            break;
        ++m_nPos;
    }
    word = std::string_view(m_pData + start, m_nPos - start);
    return true;
}

void NOffWords::restOfLine(std::vector<std::string_view>& words) {
    words.clear();
    std::string_view w;
    while (skipSpace(true) && next(w))
        words.push_back(w);
}

namespace {

// Where from_chars is to start: a leading "+" is allowed in OFF numbers,
// from_chars takes none (and "+-1" stays no number).
const char* numberStart(std::string_view word) {
    const char* begin = word.data();
    if (word.size() > 1 && word[0] == '+' && word[1] != '-')
        ++begin;
    return begin;
}

} // namespace

bool offNumber(std::string_view word, double& value) {
    const char* end = word.data() + word.size();
    const char* begin = numberStart(word);
    const auto r = std::from_chars(begin, end, value);
    return begin != end && r.ec == std::errc() && r.ptr == end;
}

bool offCoordinate(std::string_view word, float& value) {
    const char* end = word.data() + word.size();
    const char* begin = numberStart(word);
    const auto r = std::from_chars(begin, end, value);
    if (begin == end || r.ptr != end)
        return false;
    // from_chars reports too large and too small alike and leaves value unset, so a double tells
    // them apart: 1e39 is above FLT_MAX and fails, 1e-50 becomes 0.
    if (r.ec == std::errc::result_out_of_range) {
        double wide = 0;
        if (!offNumber(word, wide) || std::fabs(wide) > double(FLT_MAX))
            return false;
        value = static_cast<float>(wide);
        return true;
    }
    return r.ec == std::errc();
}

bool offInteger(std::string_view word, long long& value) {
    const char* end = word.data() + word.size();
    const char* begin = numberStart(word);
    const auto r = std::from_chars(begin, end, value);
    return begin != end && r.ec == std::errc() && r.ptr == end;
}
