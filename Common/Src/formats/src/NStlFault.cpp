/*
 * Splits the file into words that remember their lines, then walks them with one index, facet by
 * facet, in the order the ASCII form demands. The walk stops at the first word out of place and
 * returns a sentence about it. The helpers inside asciiStlFaultDetail share the index and the
 * fault text, and move the index only past words they accept.
 */
#include "NStlFault.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

#include "base/NPrintable.h"

namespace {

struct Word {
    std::string text;
    long long line;
};

// Blank lines give no words but are still counted, so the numbers match a text editor's. A file
// that cannot be opened gives no words, and so no fault.
std::vector<Word> wordsOf(const char* path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<Word> words;
    std::string line;
    for (long long n = 1; std::getline(in, line); ++n) {
        std::istringstream items(line);
        for (std::string w; items >> w;)
            words.push_back({w, n});
    }
    return words;
}

// The word is the keyword (lower case) in any case, as the reader takes it.
bool is(const std::string& word, const char* keyword) {
    if (word.size() != std::strlen(keyword))
        return false;
    for (size_t i = 0; i < word.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(word[i])) != keyword[i])
            return false;
    return true;
}

// The whole word must be a number: "1.5x" is refused, while "nan" and "inf" are numbers with
// finite set to false.
bool isFiniteNumber(const std::string& w, bool& finite) {
    char* end = nullptr;
    const double v = std::strtod(w.c_str(), &end);
    finite = std::isfinite(v);
    return end != w.c_str() && *end == '\0';
}

} // namespace

std::string asciiStlFaultDetail(const char* path) {
    const std::vector<Word> words = wordsOf(path);
    size_t i = 0;
    long long facet = 0;
    const auto at = [&](size_t k) { return "line " + std::to_string(words[k].line) + ": "; };
    const auto ended = [&] { return "the file ends inside facet " + std::to_string(facet); };
    // One keyword where it belongs, or what stands there instead.
    const auto expect = [&](const char* keyword, std::string& fault) {
        if (i == words.size())
            fault = ended();
        else if (!is(words[i].text, keyword))
            fault = at(i) + "\"" + printableName(words[i].text) + "\" where \"" + keyword +
                    "\" belongs";
        else
            ++i;
        // The fault must be empty on entry, which holds because the walk returns at the first one.
        return fault.empty();
    };
    // Three numbers after a keyword, all on its line.
    const auto numbers = [&](const char* what, std::string& fault) {
        // The keyword just accepted, so i is at least 1 here; its line can be named even when the
        // words have run out.
        const size_t first = i - 1;
        for (int k = 0; k < 3; ++k, ++i) {
            bool finite = true;
            if (i == words.size() || words[i].line != words[first].line ||
                !isFiniteNumber(words[i].text, finite)) {
                fault = at(first) + what + " has fewer than three coordinates";
                return false;
            }
            if (!finite) {
                fault = at(i) + what + "'s coordinate \"" + printableName(words[i].text) +
                        "\" is not finite";
                return false;
            }
        }
        return true;
    };
    std::string fault;
    while (i < words.size()) {
        const std::string& w = words[i].text;
        if (is(w, "solid") || is(w, "endsolid")) {
            // The rest of its line is its name.
            const long long line = words[i].line;
            // Takes at least the keyword itself, so the outer loop always advances; a "facet"
            // within the name is skipped too.
            while (i < words.size() && words[i].line == line)
                ++i;
            continue;
        }
        // Counted before its first word is checked, so the facet numbers in messages start at 1.
        ++facet;
        if (!expect("facet", fault) || !expect("normal", fault) ||
            !numbers("a facet's normal", fault) || !expect("outer", fault) ||
            !expect("loop", fault))
            return fault;
        // A fourth number after a vertex is caught by the next expect: "4" where "vertex" belongs.
        for (int corner = 0; corner < 3; ++corner)
            if (!expect("vertex", fault) || !numbers("a vertex", fault))
                return fault;
        if (!expect("endloop", fault) || !expect("endfacet", fault))
            return fault;
    }
    return "";
}
