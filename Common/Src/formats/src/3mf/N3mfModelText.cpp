/*
 * Turns a mesh into the XML text of one model part, built up in a single string. The corner
 * colours are gathered first, because whether there are any decides if a colour group is written
 * and if the object and triangles refer to it. Vertices follow, renumbered without the deleted
 * ones, and then the triangles, which look up those new numbers. Colour places and triangles are
 * matched by order alone, so both passes over the faces must skip the same ones.
 */
#include "3mf/N3mfModelText.h"

#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "NFileSignature.h"

namespace {

// Appends text and numbers to a string, numbers formatted in place.
class Text {
public:
    explicit Text(std::string& out) : m_rOut(out) {}
    Text& operator<<(std::string_view s) {
        m_rOut.append(s);
        return *this;
    }
    // Without this overload a string literal would pick the number template below and fail its
    // static_assert.
    Text& operator<<(const char* s) { return *this << std::string_view(s); }
    template <class Number> Text& operator<<(Number n) {
        static_assert(std::is_arithmetic_v<Number>);
        char digits[32];
        m_rOut.append(digits,
                      size_t(std::to_chars(digits, digits + sizeof digits, n).ptr - digits));
        return *this;
    }

private:
    // Held by reference, so the string must outlive this object.
    std::string& m_rOut;
};

// "#RRGGBBAA".
void colourText(Text& out, const vcg::Color4b& c) {
    static const char hex[] = "0123456789ABCDEF";
    // Nine characters with no terminating zero, hence the explicit length when it is appended. A
    // channel of 200 gives 200 >> 4 = 12 and 200 & 15 = 8, written "C8".
    char text[9] = {'#'};
    for (int k = 0; k < 4; ++k) {
        text[1 + 2 * k] = hex[c[k] >> 4];
        text[2 + 2 * k] = hex[c[k] & 15];
    }
    out << std::string_view(text, sizeof text);
}

// One byte a channel, so two colours share a key only when all four channels, alpha included, are
// equal.
uint32_t packed(const vcg::Color4b& c) {
    return uint32_t(c[0]) << 24 | uint32_t(c[1]) << 16 | uint32_t(c[2]) << 8 | uint32_t(c[3]);
}

// The colours of the live faces' corners, each distinct colour once in the
// group, and for each live corner its colour's place in the group.
struct CornerColours {
    std::vector<vcg::Color4b> group;
    std::vector<uint32_t> corner;
};

CornerColours cornerColoursOf(const Nemra& mesh) {
    CornerColours out;
    // The faces' own colours count only when there are three for every face slot, deleted ones
    // included, since they are indexed by slot below.
    const bool ownColours = mesh.cornerColours.size() == 3 * mesh.face.size();
    if (!ownColours && !mesh.fileColours)
        return out;
    std::unordered_map<uint32_t, uint32_t> place;
    out.corner.reserve(3 * size_t(mesh.fn));
    for (size_t i = 0; i < mesh.face.size(); ++i) {
        const NFace& f = mesh.face[i];
        if (f.IsD())
            continue;
        for (int j = 0; j < 3; ++j) {
            const vcg::Color4b& c =
                ownColours ? mesh.cornerColours[3 * i + size_t(j)] : f.cV(j)->cC();
            // The size is taken before the push, so a new colour gets the place it is about to
            // fill, while a known one keeps its first place. Corners red, blue, red give 0, 1, 0.
            const auto added = place.emplace(packed(c), uint32_t(out.group.size()));
            if (added.second)
                out.group.push_back(c);
            out.corner.push_back(added.first->second);
        }
    }
    return out;
}

constexpr std::string_view kHead =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<model unit=\"millimeter\" xml:lang=\"en-US\" "
    "xmlns=\"http://schemas.microsoft.com/3dmanufacturing/core/2015/02\" "
    "xmlns:m=\"http://schemas.microsoft.com/3dmanufacturing/material/2015/02\">\n";

// The ids of the colour group and of the object.
constexpr int kGroupId = 1;
constexpr int kObjectId = 2;

} // namespace

std::string modelPartText(const Nemra& mesh) {
    const CornerColours colours = cornerColoursOf(mesh);
    // A mesh without live faces counts as uncoloured too, so corner[0] below exists whenever it is
    // read.
    const bool coloured = !colours.corner.empty();
    std::string text;
    // About 60 bytes a vertex and 50 a triangle, more with colours.
    text.reserve(size_t(mesh.vn) * 64 + size_t(mesh.fn) * (coloured ? 96 : 56) + 1024);
    Text out(text);
    // The well-known metadata naming the program that wrote the package.
    const std::string signature = writerSignature();
    out << kHead << " <metadata name=\"Application\">" << std::string_view(signature)
        << "</metadata>\n <resources>\n";
    if (coloured) {
        out << "  <m:colorgroup id=\"" << kGroupId << "\">\n";
        for (const vcg::Color4b& c : colours.group) {
            out << "   <m:color color=\"";
            colourText(out, c);
            out << "\"/>\n";
        }
        out << "  </m:colorgroup>\n";
    }
    out << "  <object id=\"" << kObjectId << "\" type=\"model\"";
    if (coloured)
        out << " pid=\"" << kGroupId << "\" pindex=\"" << colours.corner[0] << "\"";
    out << ">\n   <mesh>\n    <vertices>\n";
    // The written number of each vertex slot. With slot 1 of four deleted, slots 0, 2 and 3 become
    // 0, 1 and 2; the deleted slot keeps an unused 0.
    std::vector<uint32_t> number(mesh.vert.size(), 0);
    uint32_t next = 0;
    for (size_t i = 0; i < mesh.vert.size(); ++i) {
        const NVertex& v = mesh.vert[i];
        if (v.IsD())
            continue;
        number[i] = next++;
        out << "     <vertex x=\"" << v.cP()[0] << "\" y=\"" << v.cP()[1] << "\" z=\"" << v.cP()[2]
            << "\"/>\n";
    }
    out << "    </vertices>\n    <triangles>\n";
    // Runs on across faces, three steps for each live one, in the order cornerColoursOf filled the
    // list.
    size_t corner = 0;
    for (const NFace& f : mesh.face) {
        if (f.IsD())
            continue;
        out << "     <triangle";
        // Each name after the first also closes the quote of the value before it; the last value
        // is closed after the colours, if any.
        static const char* const vertexNames[] = {" v1=\"", "\" v2=\"", "\" v3=\""};
        for (int j = 0; j < 3; ++j)
            out << vertexNames[j] << number[size_t(f.cV(j) - mesh.vert.data())];
        if (coloured) {
            static const char* const propertyNames[] = {"\" p1=\"", "\" p2=\"", "\" p3=\""};
            for (int j = 0; j < 3; ++j)
                out << propertyNames[j] << colours.corner[corner++];
        }
        out << "\"/>\n";
    }
    out << "    </triangles>\n   </mesh>\n  </object>\n </resources>\n"
        << " <build>\n  <item objectid=\"" << kObjectId << "\"/>\n </build>\n</model>\n";
    return text;
}
