/*
 * Turns the text at the start of a PLY file into an NPlyHeader, line by line until end_header.
 * parsePlyHeader cuts a line into words, chooses by the first word and hands property lines to
 * parseProperty, which adds to the element declared last. Elements and properties therefore keep
 * the file's order, which a reader of the body has to follow. The header is filled as lines are
 * read, so after a refusal it can hold part of them.
 */
#include "NPlyHeader.h"

#include <climits>
#include <cstring>

#include "base/NPrintable.h"
#include "base/NStatus.h"

namespace {

// A word of the file, as a message quotes it.
std::string quoted(const std::string& word) {
    return "\"" + printableName(word) + "\"";
}

// Matches either name of a type, case and all: "uchar" and "uint8" both give UChar, "Float" gives
// None. The callers turn None into a refusal.
NPlyType typeNamed(const std::string& s) {
    static const struct {
        const char* oldName;
        const char* newName;
        NPlyType type;
    } kTypes[] = {
        {"char", "int8", NPlyType::Char},       {"short", "int16", NPlyType::Short},
        {"int", "int32", NPlyType::Int},        {"uchar", "uint8", NPlyType::UChar},
        {"ushort", "uint16", NPlyType::UShort}, {"uint", "uint32", NPlyType::UInt},
        {"float", "float32", NPlyType::Float},  {"double", "float64", NPlyType::Double},
    };
    for (const auto& t : kTypes)
        if (s == t.oldName || s == t.newName)
            return t.type;
    return NPlyType::None;
}

std::vector<std::string> splitWords(const char* begin, const char* end) {
    std::vector<std::string> words;
    const char* p = begin;
    while (p < end) {
        // A carriage return counts as a blank, so a line ended by CR LF gives the same words as
        // one ended by LF: "8\r" is read as "8".
        while (p < end && (*p == ' ' || *p == '\t' || *p == '\r'))
            ++p;
        const char* start = p;
        while (p < end && *p != ' ' && *p != '\t' && *p != '\r')
            ++p;
        // Blanks at the end of a line leave start at end, and no empty word is added; a blank line
        // gives an empty vector.
        if (p > start)
            words.emplace_back(start, p);
    }
    return words;
}

bool parseCount(const std::string& s, uint64_t& out) {
    // Nineteen digits are the most that cannot overflow: 9999999999999999999 is still below 2^64,
    // about 1.8e19. Leading zeros count towards the limit.
    if (s.empty() || s.size() > 19)
        return false;
    uint64_t v = 0;
    for (const char c : s) {
        if (c < '0' || c > '9')
            return false;
        v = v * 10 + uint64_t(c - '0');
    }
    out = v;
    return true;
}

// Expects w[0] to be "property" already. "property list uchar int vertex_indices" gives countType
// UChar and type Int. The element is changed only after every check has passed, so its properties
// never have the type None.
int parseProperty(const std::vector<std::string>& w, NPlyElement& element, std::string& why) {
    NPlyProperty p;
    if (w.size() == 3) {
        p.type = typeNamed(w[1]);
        p.name = w[2];
    } else if (w.size() == 5 && w[1] == "list") {
        p.list = true;
        p.countType = typeNamed(w[2]);
        p.type = typeNamed(w[3]);
        p.name = w[4];
        // An unknown name is refused here too, since plyIsInteger is false for None as well as for
        // the floating point types.
        if (!plyIsInteger(p.countType)) {
            why = "the list property " + quoted(p.name) + " has the count type " + quoted(w[2]) +
                  ", which is not an integer type of PLY";
            return NStatusDamaged;
        }
    } else {
        why = "a property line of the header has " + std::to_string(w.size()) +
              " words, where a property has 3 and a list 5";
        return NStatusDamaged;
    }
    if (p.type == NPlyType::None) {
        why = "the property " + quoted(p.name) + " has the type " + quoted(p.list ? w[3] : w[1]) +
              ", which is no type of PLY";
        return NStatusDamaged;
    }
    element.properties.push_back(p);
    return NStatusOk;
}

// The words that begin a line of the header's grammar; any other line is
// taken as a comment.
bool isHeaderKeyword(const std::string& w) {
    // "ply" is among them so that a second such line is refused and not passed over as a comment.
    return w == "format" || w == "element" || w == "property" || w == "end_header" || w == "ply";
}

} // namespace

// None gives 0, so code that divides by a size relies on parseProperty having refused that type.
size_t plySize(NPlyType t) {
    switch (t) {
    case NPlyType::Char:
    case NPlyType::UChar: return 1;
    case NPlyType::Short:
    case NPlyType::UShort: return 2;
    case NPlyType::Int:
    case NPlyType::UInt:
    case NPlyType::Float: return 4;
    case NPlyType::Double: return 8;
    default: return 0;
    }
}

bool plyIsInteger(NPlyType t) {
    return t != NPlyType::Float && t != NPlyType::Double && t != NPlyType::None;
}

// The first of several properties with the same name wins. Lists are found like single values, so
// a caller that needs a scalar must look at the property's list flag.
int NPlyElement::find(const char* propertyName) const {
    for (size_t i = 0; i < properties.size(); ++i)
        if (properties[i].name == propertyName)
            return int(i);
    return -1;
}

// Elements are appended to those h already holds, so the caller passes a fresh header.
int parsePlyHeader(const char* d, size_t n, NPlyHeader& h, std::string& why) {
    size_t pos = 0;
    size_t lineNumber = 0;
    const auto refuse = [&](int status, const std::string& text) {
        why = "header line " + std::to_string(lineNumber) + ": " + text;
        return status;
    };
    bool first = true;
    bool haveFormat = false;
    for (;;) {
        // pos is at most n, being one past a newline found within the bytes; at pos == n nothing
        // is searched and the header counts as unfinished.
        const char* nl = static_cast<const char*>(std::memchr(d + pos, '\n', n - pos));
        if (nl == nullptr) {
            why = "the header has no end_header line";
            return NStatusDamaged;
        }
        ++lineNumber;
        const char* line = d + pos;
        const size_t length = size_t(nl - line);
        pos += length + 1;
        const std::vector<std::string> w = splitWords(line, nl);
        if (first) {
            // The words alone would let " ply" through, as splitWords drops leading blanks;
            // strncmp demands the word at the very first byte.
            if (w.size() != 1 || w[0] != "ply" || std::strncmp(line, "ply", 3) != 0) {
                why = "it does not begin with the line \"ply\" as a PLY file does";
                return NStatusDamaged;
            }
            first = false;
            continue;
        }
        // The test for an empty line must come first, as w[0] does not exist there. These lines
        // are passed over before the NUL and format checks, so a comment may stand ahead of the
        // format line.
        if (w.empty() || w[0] == "comment" || w[0] == "obj_info" || !isHeaderKeyword(w[0]))
            continue;
        if (std::memchr(line, '\0', length) != nullptr)
            return refuse(NStatusDamaged, "a NUL byte in the header");
        if (!haveFormat) {
            if (w[0] != "format" || w.size() != 3)
                return refuse(NStatusDamaged, "the format line must come first, as "
                                              "\"format ascii 1.0\"");
            if (w[1] == "ascii")
                h.format = NPlyFormat::Ascii;
            else if (w[1] == "binary_little_endian")
                h.format = NPlyFormat::BinaryLittle;
            else if (w[1] == "binary_big_endian")
                h.format = NPlyFormat::BinaryBig;
            else
                return refuse(NStatusDamaged, "the format " + quoted(w[1]) +
                                                  " is none of ascii, binary_little_endian and "
                                                  "binary_big_endian");
            if (w[2] != "1.0" && w[2] != "1")
                return refuse(NStatusNotSupported,
                              "PLY version " + quoted(w[2]) + " is not read, only 1.0");
            haveFormat = true;
            continue;
        }
        if (w[0] == "element") {
            NPlyElement e;
            if (w.size() != 3 || !parseCount(w[2], e.count))
                return refuse(NStatusDamaged, "an element line must name the element and its "
                                              "count, as \"element vertex 8\"");
            // 2147483647 passes and 2147483648 is too large, while a count of 20 digits has
            // already failed in parseCount and is reported as damage.
            if (e.count > INT_MAX)
                return refuse(NStatusTooLarge,
                              "the header promises " + w[2] + " " + quoted(w[1]) + " elements");
            e.name = w[1];
            h.elements.push_back(e);
        } else if (w[0] == "property") {
            if (h.elements.empty())
                return refuse(NStatusDamaged, "a property before any element");
            std::string property;
            const int status = parseProperty(w, h.elements.back(), property);
            if (status != NStatusOk)
                return refuse(status, property);
        } else if (w[0] == "end_header" && w.size() == 1) {
            // pos is already past the newline, so the body starts right here; it equals n when
            // nothing follows.
            h.bodyStart = pos;
            return NStatusOk;
        } else {
            return refuse(NStatusDamaged, "end_header followed by more words");
        }
    }
}
