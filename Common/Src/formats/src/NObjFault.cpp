/*
 * Finds the first faulty vertex, face or line statement of an OBJ file and words it with its line
 * number. objFaultDetail walks the file once, joins continued lines, splits them with wordsOf and
 * checks corners against the vertices counted so far. Other statements are passed over; an empty
 * result means no such fault was met, which is also what an unreadable file gives.
 */
#include "NObjFault.h"

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

#include "base/NPrintable.h"

namespace {

std::vector<std::string> wordsOf(const std::string& line) {
    std::vector<std::string> words;
    std::istringstream in(line);
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

// The whole word must be used up: "1.5" passes, "1.5x" does not.
bool isNumber(const std::string& word) {
    errno = 0;
    char* end = nullptr;
    std::strtod(word.c_str(), &end);
    return end != word.c_str() && *end == '\0';
}

// The vertex index of a corner ("7", "7/2", "-1//3") as the file writes it;
// false for no number.
bool cornerIndex(const std::string& corner, long long& index) {
    // Without a slash, find gives npos and the whole word is taken; "/2" leaves an empty string,
    // which strtoll cannot convert, so it is refused.
    const std::string first = corner.substr(0, corner.find('/'));
    char* end = nullptr;
    // strtoll sets errno on overflow but does not clear it on success, so an older value would
    // refuse a good index.
    errno = 0;
    index = std::strtoll(first.c_str(), &end, 10);
    return end != first.c_str() && *end == '\0' && errno == 0;
}

} // namespace

std::string objFaultDetail(const char* path) {
    std::ifstream in(path, std::ios::binary);
    long long vertices = 0;
    long long lineNumber = 0;
    std::string line;
    while (std::getline(in, line)) {
        // Keeps the statement's first line for the message, while lineNumber moves on over
        // continuation lines.
        const long long at = ++lineNumber;
        // A statement goes on over lines that end in a backslash.
        while (!line.empty() && (line.back() == '\\' || line.back() == '\r')) {
            // The carriage return goes first, so that a backslash before a CRLF ending is still
            // seen.
            if (line.back() == '\r') {
                line.pop_back();
                continue;
            }
            line.pop_back();
            std::string next;
            if (!std::getline(in, next))
                break;
            ++lineNumber;
            line += " " + next;
        }
        const std::vector<std::string> words = wordsOf(line);
        if (words.empty())
            continue;
        const std::string where = "line " + std::to_string(at) + ": ";
        if (words[0] == "v") {
            if (words.size() < 4)
                return where + "a vertex has fewer than three coordinates";
            for (size_t i = 1; i < 4; ++i)
                if (!isNumber(words[i]))
                    return where + "a vertex's coordinate \"" + printableName(words[i]) +
                           "\" is not a number";
            ++vertices;
        } else if (words[0] == "f" || words[0] == "l") {
            const char* what = words[0] == "f" ? "a face" : "a line";
            for (size_t i = 1; i < words.size(); ++i) {
                long long index = 0;
                if (!cornerIndex(words[i], index))
                    return where + what + " names \"" + printableName(words[i]) +
                           "\", not a vertex";
                // Negative indices count back from the latest vertex: after 30 vertices, -1 is 30
                // and -30 is 1, while -31 gives 0 and is refused.
                const long long resolved = index < 0 ? vertices + index + 1 : index;
                if (resolved < 1 || resolved > vertices)
                    return where + what + " refers to vertex " + std::to_string(index) + " of " +
                           std::to_string(vertices);
            }
        }
    }
    return "";
}
