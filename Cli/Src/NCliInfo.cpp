/*
 * Turns the facts of one mesh into a report, as text lines or as one JSON object. Both builders
 * append to a string in a fixed order and print nothing themselves; the caller writes the result
 * out. An empty error means the load succeeded. The text stops early when the mesh has no bounding
 * box, while the JSON keeps the same fields in every case and puts null where a value is not known
 * or does not exist.
 */
#include "NCliInfo.h"

#include <cmath>
#include <cstdio>

namespace {

std::string yesNo(bool b) {
    return b ? "yes" : "no";
}

// A JSON string: the text's bytes, with every byte that is not part of valid
// UTF-8 replaced by U+FFFD, and the characters JSON reserves escaped.
std::string jsonString(const std::string& text) {
    std::string out = "\"";
    const size_t n = text.size();
    // Each branch moves i on itself, by one byte or by a whole sequence.
    for (size_t i = 0; i < n;) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
            ++i;
            continue;
        }
        if (c < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
            ++i;
            continue;
        }
        if (c < 0x80) {
            out += static_cast<char>(c);
            ++i;
            continue;
        }
        // The length of a valid sequence starting here, or 0.
        size_t length = c >= 0xc2 && c <= 0xdf   ? 2
                        : c >= 0xe0 && c <= 0xef ? 3
                        : c >= 0xf0 && c <= 0xf4 ? 4
                                                 : 0;
        // A sequence cut off by the end of the text is refused before its bytes are read: a lone
        // 0xe2 as the last byte asks for 3 and has 1.
        if (length > 0 && i + length <= n) {
            const unsigned char c1 = static_cast<unsigned char>(text[i + 1]);
            // The second byte's range rules out overlong forms, surrogates
            // and code points beyond U+10FFFF.
            const unsigned char lo = c == 0xe0 ? 0xa0 : c == 0xf0 ? 0x90 : 0x80;
            const unsigned char hi = c == 0xed ? 0x9f : c == 0xf4 ? 0x8f : 0xbf;
            bool valid = c1 >= lo && c1 <= hi;
            for (size_t k = 2; valid && k < length; ++k)
                valid = (static_cast<unsigned char>(text[i + k]) & 0xc0) == 0x80;
            if (!valid)
                length = 0;
        } else {
            length = 0;
        }
        if (length == 0) {
            out += "\xef\xbf\xbd";
            // Only the lead byte is passed over, so the bytes after it are judged afresh. The
            // surrogate ed a0 80 fails because a0 is above 9f, then a0 and 80 fail as lead bytes,
            // which gives three replacement characters.
            ++i;
        } else {
            out.append(text, i, length);
            i += length;
        }
    }
    return out + "\"";
}

std::string jsonNumber(double value) {
    // JSON has no way to write infinity or NaN.
    if (!std::isfinite(value))
        return "null";
    char text[40];
    // 17 significant digits bring back the same double when read: 0.1 is written as
    // 0.10000000000000001. The longest result has 24 characters.
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

std::string jsonPoint(const vcg::Point3d& p) {
    return "[" + jsonNumber(p[0]) + ", " + jsonNumber(p[1]) + ", " + jsonNumber(p[2]) + "]";
}

} // namespace

std::string infoText(const std::string& file, const std::string& error, const NMeshFacts& f,
                     NUnit unit, bool fileUnit) {
    std::string s;
    s += "file: " + file + "\n";
    s += "loaded: " + (error.empty() ? std::string("yes") : error) + "\n";
    s += "unit: " + std::string(unitInfo(unit).key) + (fileUnit ? " (the file's own)" : "") + "\n";
    s += "vertices: " + std::to_string(f.vertices) + "\n";
    s += "faces: " + std::to_string(f.faces) + "\n";
    s += "degenerate faces dropped: " + std::to_string(f.droppedFaces) + "\n";
    // Without a box the report ends here, so the lines from size to inside out are missing, not
    // zero.
    if (f.box.IsNull()) {
        s += "bounding box: empty\n";
        return s;
    }
    const vcg::Point3d& lo = f.box.min;
    const vcg::Point3d& hi = f.box.max;
    char box[200];
    // Six significant digits, for reading: 1234567 shows as 1.23457e+06. The JSON box keeps all
    // digits.
    std::snprintf(box, sizeof box, "bounding box: %g %g %g to %g %g %g\n", lo[0], lo[1], lo[2],
                  hi[0], hi[1], hi[2]);
    s += box;
    s += "size: " + formatSize(hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2], unit) + "\n";
    s += "area: " + formatQuantity(f.area, unit, 2) + "\n";
    // Only a closed surface whose faces agree on their direction encloses a definite volume. Being
    // inside out is not tested here; it has a line of its own below.
    if (f.closed() && f.oriented)
        s += "volume: " + formatQuantity(f.volume, unit, 3) + "\n";
    else
        s += "volume: none (not a closed, oriented surface)\n";
    s += "components: " + std::to_string(f.components) + "\n";
    s += "boundary edges: " + std::to_string(f.boundaryEdges) + "\n";
    s += "non-manifold edges: " + std::to_string(f.nonManifoldEdges) + "\n";
    s += "non-manifold vertices: " + std::to_string(f.nonManifoldVertices) + "\n";
    s += "coherently oriented: " + yesNo(f.oriented) + "\n";
    s += "closed: " + yesNo(f.closed()) + "\n";
    s += "inside out: " + yesNo(f.insideOut()) + "\n";
    return s;
}

std::string infoJson(const std::string& file, const std::string& error, const NMeshFacts& f,
                     NUnit unit, bool fileUnit) {
    // The facts of a file that was not read are not known: null, not those
    // of the empty mesh the failed load left (no faces, no area, oriented).
    const bool loaded = error.empty();
    // Takes a value already written as JSON and puts it in unquoted, so a string would have to go
    // through jsonString first.
    const auto fact = [loaded](const std::string& value) {
        return loaded ? value : std::string("null");
    };
    const auto flag = [&fact](bool b) { return fact(b ? "true" : "false"); };
    // Both flags include loaded, which is why box, size and volume below do without fact().
    const bool hasBox = loaded && !f.box.IsNull();
    const bool hasVolume = loaded && f.closed() && f.oriented;
    std::string s = "{\n";
    s += "  \"version\": 1,\n";
    s += "  \"file\": " + jsonString(file) + ",\n";
    s += "  \"loaded\": " + std::string(loaded ? "true" : "false") + ",\n";
    s += "  \"error\": " + (loaded ? std::string("null") : jsonString(error)) + ",\n";
    s += "  \"unit\": " + jsonString(unitInfo(unit).key) + ",\n";
    s += "  \"vertices\": " + fact(std::to_string(f.vertices)) + ",\n";
    s += "  \"faces\": " + fact(std::to_string(f.faces)) + ",\n";
    s += "  \"droppedFaces\": " + fact(std::to_string(f.droppedFaces)) + ",\n";
    if (hasBox) {
        s += "  \"box\": {\"min\": " + jsonPoint(f.box.min) + ", \"max\": " + jsonPoint(f.box.max) +
             "},\n";
        s += "  \"size\": " + jsonPoint(f.box.max - f.box.min) + ",\n";
    } else {
        s += "  \"box\": null,\n  \"size\": null,\n";
    }
    s += "  \"area\": " + fact(jsonNumber(f.area)) + ",\n";
    s += "  \"volume\": " + (hasVolume ? jsonNumber(f.volume) : std::string("null")) + ",\n";
    s += "  \"components\": " + fact(std::to_string(f.components)) + ",\n";
    s += "  \"boundaryEdges\": " + fact(std::to_string(f.boundaryEdges)) + ",\n";
    s += "  \"nonManifoldEdges\": " + fact(std::to_string(f.nonManifoldEdges)) + ",\n";
    s += "  \"nonManifoldVertices\": " + fact(std::to_string(f.nonManifoldVertices)) + ",\n";
    s += "  \"oriented\": " + flag(f.oriented) + ",\n";
    s += "  \"closed\": " + flag(f.closed()) + ",\n";
    s += "  \"insideOut\": " + flag(f.insideOut()) + ",\n";
    // The last field has no comma after it, as JSON allows none before the closing brace; a field
    // added below needs one here.
    s += "  \"unitFromFile\": " + flag(fileUnit) + "\n";
    return s + "}\n";
}
