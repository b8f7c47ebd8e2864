// ASCII STL read in parts side by side gives what one reader from the start
// gives, corner for corner and verdict for verdict, wherever the parts are
// cut: at "facet" words that start facets, and at those that do not (a
// solid's name); and a word where a facet's keyword belongs is damage, for
// one reader and for parts alike.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/NStatus.h"
#include "NStlAscii.h"

namespace {

// A facet with "outer_placeholder" where its "outer loop" belongs.
std::string facet(int i) {
    const std::string a = std::to_string(i), b = std::to_string(i + 1) + ".5";
    return "facet normal 0 0 1\n outer_placeholder\n  vertex " + a + " 0 0\n  vertex 0 " + b +
           " 0\n  vertex 0 0 -" + a + "e-1\n endloop\nendfacet\n";
}

std::string withOuter(std::string text, const char* outer) {
    const std::string key = "outer_placeholder";
    text.replace(text.find(key), key.size(), outer);
    return text;
}

// Facets of many spellings, among them every kind of "facet" word that
// starts no facet.
std::string trickyText(int facets) {
    std::string text = "solid facet facet\n";
    for (int i = 0; i < facets; ++i) {
        switch (i % 8) {
        case 0: text += withOuter(facet(i), "outer loop"); break;
        // Keywords in any case.
        case 1: text += withOuter(facet(i), "OUTER LOOP"); break;
        case 2: text += "FACET NORMAL 1 0 0" + withOuter(facet(i), "oUTER lOOP").substr(18); break;
        // Solids ending and starting, named "facet".
        case 3:
            text += "endsolid facet\nsolid facet  facet\n" + withOuter(facet(i), "outer loop");
            break;
        case 4: text += "ENDSOLID facet\nSolid facet\n" + withOuter(facet(i), "outer loop"); break;
        case 5: text += withOuter(facet(i), "outer\tloop") + "\r\n"; break;
        // A solid named as a whole facet is spelt: the line is passed over.
        case 6:
            text += "endsolid\nsolid facet normal 0 0 1 outer loop vertex 1 2 3 vertex 4 5 6 "
                    "vertex 7 8 9 endloop endfacet\n" +
                    withOuter(facet(i), "Outer Loop");
            break;
        default: text += withOuter(facet(i), "Outer Loop"); break;
        }
    }
    return text + "endsolid facet\n";
}

struct Read {
    int status;
    std::vector<float> corners;
};

Read readIn(const std::string& text, size_t bytesPerPart) {
    std::vector<std::vector<vcg::Point3f>> parts;
    Read r;
    r.status = readAsciiStlCorners(text.data(), text.size(), parts, bytesPerPart);
    for (const auto& part : parts)
        for (const vcg::Point3f& p : part)
            r.corners.insert(r.corners.end(), {p[0], p[1], p[2]});
    return r;
}

bool sameBits(const std::vector<float>& a, const std::vector<float>& b) {
    return a.size() == b.size() &&
           (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0);
}

TEST(StlAsciiParts, EveryCutGivesWhatOneReaderGives) {
    const std::string tricky = trickyText(300);
    std::string cutShort = tricky;
    cutShort.insert(cutShort.size() / 2, "facet normal 0 0 1\nouter loop\nvertex 1 2\n");
    cutShort.erase(cutShort.size() / 2 + 40);
    std::string notFinite = tricky;
    notFinite.insert(notFinite.find("endsolid facet\nsolid", notFinite.size() / 2),
                     "facet normal 0 0 1\nouter loop\nvertex nan 0 0\nvertex 1 0 0\n"
                     "vertex 0 1 0\nendloop\nendfacet\n");
    struct Case {
        std::string what;
        std::string text;
        int status;
    };
    std::vector<Case> cases = {
        {"tricky", tricky, NStatusOk},
        {"cut short inside a facet", cutShort, NStatusDamaged},
        {"a corner not finite", notFinite, NStatusDamaged},
    };
    // A facet past the middle with one word not the keyword it stands for.
    const struct {
        const char* right;
        const char* wrong;
    } wrongWords[] = {
        {"\nfacet normal", "\nfacets normal"}, {"\nfacet normal", "\nvertex normal"},
        {"facet normal 0", "facet norm 0"},    {"\n outer loop", "\n facet loop"},
        {"outer loop\n", "outer facet\n"},     {"\n  vertex", "\n  vertec"},
        {"\n  vertex", "\n  facet"},           {"\n endloop", "\n facet"},
        {"\nendfacet", "\nendfacets"},         {"\nendsolid facet\nsolid", "\nend facet\nsolid"},
    };
    for (const auto& w : wrongWords) {
        std::string text = tricky;
        const std::string right = w.right;
        text.replace(text.find(right, text.size() / 2), right.size(), w.wrong);
        cases.push_back(
            {std::string("\"") + w.wrong + "\" for \"" + w.right + "\"", text, NStatusDamaged});
    }
    for (const auto& c : cases) {
        const Read whole = readIn(c.text, c.text.size() + 1);
        EXPECT_EQ(whole.status, c.status) << c.what;
        if (c.status == NStatusOk) {
            EXPECT_EQ(whole.corners.size(), 9u * 300) << c.what;
        }
        for (const size_t bytes :
             {size_t(50), size_t(97), size_t(333), size_t(1000), size_t(4096)}) {
            const Read parts = readIn(c.text, bytes);
            EXPECT_EQ(parts.status, whole.status) << c.what << ", parts of " << bytes;
            EXPECT_TRUE(sameBits(parts.corners, whole.corners)) << c.what << ", parts of " << bytes;
        }
    }
}

} // namespace
