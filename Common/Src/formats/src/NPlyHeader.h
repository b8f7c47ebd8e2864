// The header of a PLY file: its form, and its elements with their
// properties, as the header's grammar gives them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

enum class NPlyType { None, Char, Short, Int, UChar, UShort, UInt, Float, Double };

// Bytes of a binary value of the type.
size_t plySize(NPlyType t);
bool plyIsInteger(NPlyType t);

struct NPlyProperty {
    std::string name;
    NPlyType type = NPlyType::None; // of the value, or of a list's items
    bool list = false;
    NPlyType countType = NPlyType::None;
};

struct NPlyElement {
    std::string name;
    uint64_t count = 0;
    std::vector<NPlyProperty> properties;
    // The place of the named property, or -1.
    int find(const char* propertyName) const;
};

enum class NPlyFormat { Ascii, BinaryLittle, BinaryBig };

struct NPlyHeader {
    NPlyFormat format = NPlyFormat::Ascii;
    std::vector<NPlyElement> elements;
    size_t bodyStart = 0; // the first byte after end_header's line
};

// Parses the header at the start of the bytes: NStatusOk, NStatusTooLarge
// (an element count beyond the mesh's int counters), NStatusNotSupported
// (a PLY version other than 1.0) or NStatusDamaged. Lines of any length;
// "comment" and "obj_info" lines, and lines that begin with no word of the
// header's grammar (as some exporters wrote them), are comments.
// why gets what is wrong where the result is not Ok ("header line 4: the
// property "x" has the type "float33", which is no type of PLY").
int parsePlyHeader(const char* data, size_t size, NPlyHeader& header, std::string& why);
