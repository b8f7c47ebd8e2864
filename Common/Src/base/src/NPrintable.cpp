/*
 * Builds the escaped copy in one pass, byte by byte.
 */
#include "base/NPrintable.h"

#include <cstdio>

std::string printableName(const std::string& name) {
    std::string text;
    text.reserve(name.size());
    for (const char c : name) {
        // Unsigned, so that UTF-8 bytes from 0x80 up never compare as below 0x20.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\\')
            text += "\\\\";
        else if (c == '\n')
            text += "\\n";
        else if (c == '\t')
            text += "\\t";
        else if (c == '\r')
            text += "\\r";
        else if (byte < 0x20 || byte == 0x7f) {
            // Four characters and the closing NUL: byte 0x1b becomes \x1b.
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
            text += escaped;
        } else
            text += c;
    }
    return text;
}
