// The words of an OFF file, one at a time from bytes in memory: "#" starts
// a comment anywhere, to the end of its line; a word knows whether it
// began a new line (a vertex's and a face's colours run to the end of
// theirs).
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

class NOffWords {
public:
    NOffWords(const char* data, size_t size) : m_pData(data), m_nSize(size) {}

    // The next word, or false at the end of the file.
    bool next(std::string_view& word);
    // The words left on the line of the last word read.
    void restOfLine(std::vector<std::string_view>& words);
    // Bytes not read yet.
    size_t left() const { return m_nSize - m_nPos; }
    // The line (from 1) of the last word read, counted afresh: for messages.
    size_t line() const;

private:
    // Passes over spaces and comments; with sameLine, stops at the end of
    // the line. True when a word follows (on the line, with sameLine).
    bool skipSpace(bool sameLine);

    const char* m_pData;
    size_t m_nSize;
    size_t m_nPos = 0;
};

// A whole word as a number: a float in range (not a number and the
// infinities included, for the caller to judge), or a decimal integer.
bool offNumber(std::string_view word, double& value);
// A whole word as a coordinate, read straight into a float and so rounded
// once (through a double, the shortest text of a float can round to its
// neighbour): not a number and the infinities included, a number beyond a
// float's range false, one too small for it 0 or a denormal.
bool offCoordinate(std::string_view word, float& value);
bool offInteger(std::string_view word, long long& value);
