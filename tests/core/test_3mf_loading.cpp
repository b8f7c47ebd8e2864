// Loading 3MF packages through NObject::load: every mesh object of the
// build, placed by the build items' and components' transforms; damaged
// packages, and builds whose instances come to more than a mesh can hold,
// give a non-zero result and an empty mesh. The packages are zipped here
// from model parts written as the 3MF library wrote them (tabs before every
// element, numbers in six decimals), or by hand where a part must be of one
// form only.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "3mf/N3mfModel.h"
#include "base/NStatus.h"
#include "LoadingTest.h"
#include "N3mfCutReading.h"
#include "N3mfTestPackage.h"
#include "scene/NObject.h"
#include "TestFiles.h"

namespace {

// A transform as rows: each row's first three numbers turn, its fourth moves.
struct Transform {
    float rows[3][4];
};

Transform translation(float x, float y, float z) {
    return {{{1, 0, 0, x}, {0, 1, 0, y}, {0, 0, 1, z}}};
}

// A package being made: mesh objects, components objects, build items, each
// object named by its id.
class Package {
public:
    // A unit right triangle in the z = 0 plane, or the unit tetrahedron.
    int mesh(bool tetrahedron) {
        std::vector<vcg::Point3f> v = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
        std::vector<vcg::Point3i> t = {{0, 2, 1}, {0, 1, 3}, {0, 3, 2}, {1, 2, 3}};
        if (!tetrahedron) {
            v.resize(3);
            t = {{0, 1, 2}};
        }
        return meshObject(v, t);
    }

    // A grid of n by n squares in the z = 0 plane, the corner of vertex
    // (i, j) at (i / 8, j / 8).
    int grid(int n) {
        std::vector<vcg::Point3f> v;
        std::vector<vcg::Point3i> t;
        for (int j = 0; j <= n; ++j)
            for (int i = 0; i <= n; ++i)
                v.emplace_back(float(i) / 8, float(j) / 8, 0);
        const auto at = [n](int i, int j) { return j * (n + 1) + i; };
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < n; ++i) {
                t.emplace_back(at(i, j), at(i + 1, j), at(i + 1, j + 1));
                t.emplace_back(at(i, j), at(i + 1, j + 1), at(i, j + 1));
            }
        return meshObject(v, t);
    }

    // An object made of the given object n times, each moved one further
    // along x.
    int components(int of, int n) {
        const int id = m_nNextId++;
        m_sResources += "\t\t<object id=\"" + std::to_string(id) + "\" type=\"model\">\n" +
                        "\t\t\t<components>\n";
        for (int i = 0; i < n; ++i)
            m_sResources += "\t\t\t\t<component objectid=\"" + std::to_string(of) +
                            "\" transform=\"" + transformText(translation(float(i), 0, 0)) +
                            "\"/>\n";
        m_sResources += "\t\t\t</components>\n\t\t</object>\n";
        return id;
    }

    void build(int object, const Transform* placement = nullptr) {
        m_sBuild += "\t\t<item objectid=\"" + std::to_string(object) + "\"";
        if (placement)
            m_sBuild += " transform=\"" + transformText(*placement) + "\"";
        m_sBuild += "/>\n";
    }

    void write(const std::string& path) {
        modelPackage(path, std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n") +
                               "<model unit=\"millimeter\" xml:lang=\"en-US\" xmlns=\"" +
                               "http://schemas.microsoft.com/3dmanufacturing/core/2015/02\">\n" +
                               "\t<resources>\n" + m_sResources + "\t</resources>\n\t<build>\n" +
                               m_sBuild + "\t</build>\n</model>\n");
    }

private:
    static std::string number(float x) {
        char text[64];
        std::snprintf(text, sizeof text, "%f", double(x));
        return text;
    }

    // The 3MF form: m00 m01 m02 m10 ... m32, each row of it a column of
    // the rows above.
    static std::string transformText(const Transform& t) {
        std::string out;
        for (int column = 0; column < 4; ++column)
            for (int row = 0; row < 3; ++row)
                out += (out.empty() ? "" : " ") + number(t.rows[row][column]);
        return out;
    }

    int meshObject(const std::vector<vcg::Point3f>& v, const std::vector<vcg::Point3i>& t) {
        const int id = m_nNextId++;
        std::string& out = m_sResources;
        out += "\t\t<object id=\"" + std::to_string(id) +
               "\" type=\"model\">\n\t\t\t<mesh>\n\t\t\t\t<vertices>\n";
        for (const vcg::Point3f& p : v)
            out += "\t\t\t\t\t<vertex x=\"" + number(p[0]) + "\" y=\"" + number(p[1]) + "\" z=\"" +
                   number(p[2]) + "\"/>\n";
        out += "\t\t\t\t</vertices>\n\t\t\t\t<triangles>\n";
        for (const vcg::Point3i& c : t)
            out += "\t\t\t\t\t<triangle v1=\"" + std::to_string(c[0]) + "\" v2=\"" +
                   std::to_string(c[1]) + "\" v3=\"" + std::to_string(c[2]) + "\"/>\n";
        out += "\t\t\t\t</triangles>\n\t\t\t</mesh>\n\t\t</object>\n";
        return id;
    }

    std::string m_sResources, m_sBuild;
    int m_nNextId = 1;
};

// A package of one model part with the given resources and build, written
// with a namespace prefix so that names are matched as XML has them.
void handPackage(const std::string& path, const std::string& resources, const std::string& build,
                 const std::string& padding = "") {
    // The texts are pasted in without checking, so a case can break the XML on purpose: a build
    // text may close m:build itself and leave a tag open behind it. The padding lands after the
    // build, still inside the model element.
    const std::string model =
        R"(<?xml version="1.0" encoding="UTF-8"?>
<m:model unit="millimeter" xmlns:m="http://schemas.microsoft.com/3dmanufacturing/core/2015/02">
<m:resources>)" +
        resources + "</m:resources><m:build>" + build + "</m:build>" + padding + "</m:model>";
    zipParts(path, {{"[Content_Types].xml", kContentTypes},
                    {"_rels/.rels", kRels},
                    {"3D/3dmodel.model", model}});
}

// The object has id 1, which the components made by hand further down refer to. Their own ids
// start at 2 so as not to clash with it.
const char kTriangleObject[] = R"(<m:object id="1" type="model"><m:mesh><m:vertices>
<m:vertex x="0" y="0" z="0"/><m:vertex x="1" y="0" z="0"/><m:vertex x="0" y="1" z="0"/>
</m:vertices><m:triangles><m:triangle v1="0" v2="1" v3="2"/></m:triangles></m:mesh></m:object>)";

// Reads a package without making a mesh from it, and gives back the status alone. The size is the
// caller's word and need not be that of the file, which lets a test get past a bound that depends
// on it.
int readPackage(const std::string& path, uint64_t size, const N3mfLimits& limits = N3mfLimits()) {
    N3mfModel model;
    N3mfTotals totals;
    return read3mfPackage(path.c_str(), size, model, totals, limits);
}

// A zip written byte by byte, each entry deflated as one stored block of a
// deflate stream: a final block, or (finalBlock false, for the model part)
// one that is not final and is then followed by nothing.
std::string handZip(const std::vector<std::pair<std::string, std::string>>& entries,
                    bool finalBlock) {
    const auto crc32 = [](const std::string& data) {
        uint32_t crc = 0xFFFFFFFFu;
        for (const unsigned char c : data) {
            crc ^= c;
            for (int k = 0; k < 8; ++k)
                crc = crc & 1 ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
        }
        return ~crc;
    };
    const auto le = [](std::string& to, uint32_t v, int bytes) {
        for (int k = 0; k < bytes; ++k)
            to += char(v >> (8 * k));
    };
    std::string zip, directory;
    for (const auto& e : entries) {
        std::string raw;
        raw += char(finalBlock || e.first != "3D/3dmodel.model" ? 1 : 0);
        le(raw, uint32_t(e.second.size()), 2);
        le(raw, uint32_t(~e.second.size()) & 0xFFFF, 2);
        raw += e.second;
        const uint32_t offset = uint32_t(zip.size()), crc = crc32(e.second);
        const auto fields = [&](std::string& to) {
            le(to, 20, 2);   // version needed
            le(to, 0, 2);    // flags
            le(to, 8, 2);    // deflated
            le(to, 0, 2);    // time
            le(to, 0x21, 2); // date
            le(to, crc, 4);
            le(to, uint32_t(raw.size()), 4);
            le(to, uint32_t(e.second.size()), 4);
            le(to, uint32_t(e.first.size()), 2);
            le(to, 0, 2); // extra
        };
        le(zip, 0x04034b50, 4);
        fields(zip);
        zip += e.first + raw;
        le(directory, 0x02014b50, 4);
        le(directory, 20, 2); // made by
        fields(directory);
        le(directory, 0, 2); // comment
        le(directory, 0, 2); // disk
        le(directory, 0, 2); // internal
        le(directory, 0, 4); // external
        le(directory, offset, 4);
        directory += e.first;
    }
    const uint32_t directoryAt = uint32_t(zip.size());
    zip += directory;
    le(zip, 0x06054b50, 4);
    le(zip, 0, 4);
    le(zip, uint32_t(entries.size()), 2);
    le(zip, uint32_t(entries.size()), 2);
    le(zip, uint32_t(directory.size()), 4);
    le(zip, directoryAt, 4);
    le(zip, 0, 2);
    return zip;
}

// Every package is also read cut into the smallest pieces, which must read
// the same.
class ThreeMfLoadingTest : public LoadingTest {
protected:
    int load(const std::string& path) {
        // An empty string means that both ways of reading agreed. This runs before the load and
        // for refused files too, so damage has to be judged the same however the input is cut.
        EXPECT_EQ(cutReadingDiffers(path.c_str(), readFile(path).size()), "") << path;
        return loadPath(path, path);
    }
};

TEST_F(ThreeMfLoadingTest, EveryObjectOfTheBuildIsPlacedByItsTransforms) {
    Package p;
    const int tetra = p.mesh(true);
    const int triangle = p.mesh(false);
    const Transform up = translation(0, 0, 10);
    p.build(tetra);
    p.build(triangle, &up);
    // Three triangles side by side, the whole row lifted by 20.
    const Transform higher = translation(0, 0, 20);
    p.build(p.components(triangle, 3), &higher);
    p.write(dir.file("m.3mf"));

    ASSERT_EQ(load(dir.file("m.3mf")), NStatusOk);
    EXPECT_EQ(mesh().fn, 4 + 1 + 3);
    // The row's triangles share their corners where they meet: 4 + 3 + 7.
    EXPECT_EQ(mesh().vn, 4 + 3 + 7);
    EXPECT_EQ(mesh().bbox.min, vcg::Point3f(0, 0, 0));
    EXPECT_EQ(mesh().bbox.max, vcg::Point3f(3, 1, 20));
}

TEST_F(ThreeMfLoadingTest, DamagedPackagesAndBuildsTooLargeAreRefused) {
    writeFile(dir.file("text.3mf"), "solid x\nendsolid x\n");
    EXPECT_EQ(load(dir.file("text.3mf")), NStatusDamaged);
    writeFile(dir.file("zip.3mf"), std::string("PK\x03\x04", 4) + std::string(100, '\0'));
    EXPECT_EQ(load(dir.file("zip.3mf")), NStatusDamaged);

    // A package cut short.
    Package whole;
    whole.build(whole.mesh(true));
    whole.write(dir.file("whole.3mf"));
    const std::string bytes = readFile(dir.file("whole.3mf"));
    writeFile(dir.file("cut.3mf"), bytes.substr(0, bytes.size() / 2));
    EXPECT_EQ(load(dir.file("cut.3mf")), NStatusDamaged);

    // Ten levels of ten instances each: 10^10 triangles from a small file,
    // refused before the mesh is made.
    Package bomb;
    int level = bomb.mesh(false);
    for (int i = 0; i < 10; ++i)
        level = bomb.components(level, 10);
    bomb.build(level);
    bomb.write(dir.file("bomb.3mf"));
    EXPECT_LT(readFile(dir.file("bomb.3mf")).size(), 100000u);
    EXPECT_EQ(load(dir.file("bomb.3mf")), NStatusTooLarge);
}

TEST_F(ThreeMfLoadingTest, AWritten3mfReadsBackAsTheSameMesh) {
    // The STL repeats its corners for each of the 12 triangles, 36 in all. The 8 vertices expected
    // at the end show that equal corners are joined and stay joined through the 3MF.
    writeFile(dir.file("cube.stl"), binaryStl(cubeTriangles()));
    ASSERT_EQ(load(dir.file("cube.stl")), NStatusOk);
    ASSERT_EQ(object.save(dir.file("cube.3mf").c_str()), NStatusOk);
    // A second object, so that nothing left over from the first load can stand in for what the 3MF
    // gives back.
    NObject again;
    ASSERT_EQ(again.load(dir.file("cube.3mf").c_str()), NStatusOk);
    EXPECT_EQ(again.m_oMesh.vn, 8);
    EXPECT_EQ(again.m_oMesh.fn, 12);
    EXPECT_EQ(again.m_oMesh.bbox.min, mesh().bbox.min);
    EXPECT_EQ(again.m_oMesh.bbox.max, mesh().bbox.max);
}

// Its length is also used to cut the declaration out of a model in the "no namespace" case, so the
// text here and the one plainModel writes have to be the same.
const char kCore[] = "http://schemas.microsoft.com/3dmanufacturing/core/2015/02";

// The unit triangle as a model part in the default namespace, with the
// given texts for its corners' attributes and its triangle's.
std::string plainModel(const std::string& a, const std::string& b, const std::string& c,
                       const std::string& triangle = R"(v1="0" v2="1" v3="2")",
                       const std::string& item = R"(objectid="1")") {
    // The arguments are whole attribute texts, not values, so a case can leave an attribute out,
    // reorder or misspell it. There is no XML declaration in front, which lets a case put a
    // document type before the model.
    return std::string("<model unit=\"millimeter\" xmlns=\"") + kCore +
           R"("><resources><object id="1" type="model"><mesh><vertices><vertex )" + a +
           "/><vertex " + b + "/><vertex " + c + "/></vertices><triangles><triangle " + triangle +
           "/></triangles></mesh></object></resources><build><item " + item + "/></build></model>";
}

TEST_F(ThreeMfLoadingTest, ALargeModelPartReadsWhole) {
    // A model part of more than 8 MiB, held whole and its triangles parsed
    // in pieces side by side, placed turned a quarter about z.
    Package p;
    const Transform quarter = {{{0, -1, 0, 0}, {1, 0, 0, 0}, {0, 0, 1, 3}}};
    p.build(p.grid(240), &quarter);
    p.write(dir.file("grid.3mf"));
    ASSERT_EQ(load(dir.file("grid.3mf")), NStatusOk);
    EXPECT_EQ(mesh().fn, 2 * 240 * 240);
    EXPECT_EQ(mesh().vn, 241 * 241);
    EXPECT_EQ(mesh().bbox.min, vcg::Point3f(-30, 0, 3));
    EXPECT_EQ(mesh().bbox.max, vcg::Point3f(0, 30, 3));

    // The stream damaged far inside: the part inflated whole fails its
    // inflating or its checksum.
    std::string bytes = readFile(dir.file("grid.3mf"));
    bytes[bytes.size() / 2] = char(bytes[bytes.size() / 2] ^ 0x55);
    writeFile(dir.file("damaged.3mf"), bytes);
    EXPECT_EQ(load(dir.file("damaged.3mf")), NStatusDamaged);

    // A large part refused at its first vertex, before megabytes of
    // comment, by the parser of its start and again by the one parser
    // that then decides.
    std::string noise;
    uint32_t state = 1;
    for (int i = 0; i < (8 << 20); ++i) {
        state = state * 1664525u + 1013904223u;
        noise += char('a' + (state >> 24) % 26);
    }
    std::string model =
        plainModel(R"(x="inf" y="0" z="0")", R"(x="1" y="0" z="0")", R"(x="0" y="1" z="0")");
    model.insert(model.find("</model>"), "<!-- " + noise + " -->");
    modelPackage(dir.file("early.3mf"), model);
    EXPECT_EQ(load(dir.file("early.3mf")), NStatusDamaged);
}

TEST_F(ThreeMfLoadingTest, ModelPartsAreReadAsXmlAndNumbersAs3mfSpellsThem) {
    const std::string o = R"(x="0" y="0" z="0")", x = R"(x="1" y="0" z="0")",
                      y = R"(x="0" y="1" z="0")";
    std::string prefixed = plainModel(o, x, y);
    for (const char* name : {"model", "resources", "object", "mesh", "vertices", "vertex",
                             "triangles", "triangle", "build", "item"}) {
        // The name is matched together with the space or '>' behind it, so that "<triangle " does
        // not also hit "<triangles>". The prefix goes in right before the name: "</mesh>" becomes
        // "</q:mesh>", which no longer contains the text searched for and is not found twice.
        for (const std::string& tag : {std::string("<") + name, std::string("</") + name}) {
            for (size_t at = prefixed.find(tag + ' '); at != std::string::npos;
                 at = prefixed.find(tag + ' ', at + 1))
                prefixed.insert(at + tag.size() - std::strlen(name), "q:");
            for (size_t at = prefixed.find(tag + '>'); at != std::string::npos;
                 at = prefixed.find(tag + '>', at + 1))
                prefixed.insert(at + tag.size() - std::strlen(name), "q:");
        }
    }
    // The namespace is now bound to q alone and there is no default one, so an element left
    // without its prefix would not count as 3MF.
    prefixed.replace(prefixed.find("xmlns="), 6, "xmlns:q=");
    std::string commented = plainModel(o, x, y);
    // Each insertion holds text that looks like an element where one could stand. A reader that
    // searches for tags instead of parsing XML would pick up the vertex at x = 9 and fail the
    // count and the box.
    commented.insert(commented.find("<vertex"), "<!-- <vertex x=\"9\" y=\"9\" z=\"9\"/> -->\n\t");
    commented.insert(commented.find("<triangles>"), "<?pi <triangle?>");
    commented.insert(commented.find("</triangles>"), "<![CDATA[<triangle v1=\"0\"/>]]>");

    struct Case {
        const char* name;
        std::string model;
        int status;
        float maxX; // of the box, when read
    };
    // The maximum x tells which numbers were really read: "+25E-1" gives 2.5, and the transform
    // that doubles x and shifts it by 10 gives 2 * 1 + 10 = 12. Values too small become zero while
    // those too large are refused. The corner 4294967298 is 2^32 + 2, which would pass as the
    // valid corner 2 if it were cut to 32 bits.
    const Case cases[] = {
        {"the default namespace", plainModel(o, x, y), NStatusOk, 1},
        {"a prefix of its own", prefixed, NStatusOk, 1},
        {"attributes in any order",
         plainModel(R"(z="0" y="0" x="0")", R"(y="0" z="0" x="2")", R"(z="0" x="0" y="1")",
                    R"(v3="2" v1="0" v2="1")"),
         NStatusOk, 2},
        {"numbers with exponents, signs and spaces",
         plainModel(R"(x="-0" y=" 0 " z="0.")", R"(x=" +25E-1" y="0e0" z="-.0")",
                    R"(x=".5" y="1e-3" z="&#9;1.&#10;")", R"(v1=" 0" v2="+1 " v3="002")"),
         NStatusOk, 2.5f},
        {"a number too small for a float is zero", plainModel(o, x, R"(x="1e-400" y="1" z="0")"),
         NStatusOk, 1},
        {"comments, instructions and CDATA", commented, NStatusOk, 1},
        {"an end tag in a comment among the vertices",
         [&] {
             std::string m = plainModel(o, x, y);
             // The second search starts one past the first hit, so the comment falls between the
             // first and the second vertex. Ending the run at the first "</vertices>" in the text
             // would lose two of the three corners.
             m.insert(m.find("<vertex", m.find("<vertex") + 1), "<!-- </vertices> -->");
             return m;
         }(),
         NStatusOk, 1},
        {"an entity of the document type",
         "<!DOCTYPE model [<!ENTITY one \"1\">]>" + plainModel(o, R"(x="&one;" y="0" z="0")", y),
         NStatusOk, 1},
        {"elements and attributes of other namespaces passed over",
         [&] {
             // The e:x attribute has the same local name as x. Taking it for the coordinate would
             // move the corner to 9 and show in the box.
             std::string m = plainModel(o, x, R"(x="0" y="1" z="0" e:x="9")");
             // Two ways of being foreign: a vertex in the other namespace, and a proper 3MF vertex
             // inside a foreign element, which has to be passed over together with its parent.
             m.insert(
                 m.find("<vertex"),
                 R"(<e:vertex x="9" y="9" z="9"/><e:more><vertex x="9" y="9" z="9"/></e:more>)");
             m.insert(m.find(" unit="), R"( xmlns:e="urn:e")");
             return m;
         }(),
         NStatusOk, 1},
        {"an item placed by a transform",
         plainModel(o, x, y, R"(v1="0" v2="1" v3="2")",
                    R"(transform="2 0 0 0 1 0 0 0 1 1e1 0 0" objectid="1")"),
         NStatusOk, 12},
        {"no namespace",
         [&] {
             std::string m = plainModel(o, x, y);
             // The literal stands for the blank, the name, the equals sign and both quotes, and
             // kCore for what is between them, so precisely the whole declaration goes and the
             // model stays well-formed XML.
             m.erase(m.find(" xmlns="), std::strlen(" xmlns=\"\"") + std::strlen(kCore));
             return m;
         }(),
         NStatusDamaged, 0},
        {"not XML", "<model", NStatusDamaged, 0},
        {"infinity", plainModel(o, x, R"(x="inf" y="1" z="0")"), NStatusDamaged, 0},
        {"not a number", plainModel(o, x, R"(x="nan" y="1" z="0")"), NStatusDamaged, 0},
        {"hexadecimal", plainModel(o, x, R"(x="0x1" y="1" z="0")"), NStatusDamaged, 0},
        {"a decimal comma", plainModel(o, x, R"(x="0,5" y="1" z="0")"), NStatusDamaged, 0},
        {"an exponent without digits", plainModel(o, x, R"(x="1e" y="1" z="0")"), NStatusDamaged,
         0},
        {"two signs", plainModel(o, x, R"(x="+-1" y="1" z="0")"), NStatusDamaged, 0},
        {"an empty number", plainModel(o, x, R"(x="" y="1" z="0")"), NStatusDamaged, 0},
        {"a coordinate missing", plainModel(o, x, R"(x="0" y="1")"), NStatusDamaged, 0},
        {"a corner past the vertices", plainModel(o, x, y, R"(v1="0" v2="1" v3="3")"),
         NStatusDamaged, 0},
        {"a negative corner", plainModel(o, x, y, R"(v1="0" v2="1" v3="-1")"), NStatusDamaged, 0},
        {"a corner past 32 bits", plainModel(o, x, y, R"(v1="0" v2="1" v3="4294967298")"),
         NStatusDamaged, 0},
        {"a corner missing", plainModel(o, x, y, R"(v1="0" v2="1")"), NStatusDamaged, 0},
        {"a transform of eleven numbers",
         plainModel(o, x, y, R"(v1="0" v2="1" v3="2")",
                    R"(objectid="1" transform="1 0 0 0 1 0 0 0 1 0 0")"),
         NStatusDamaged, 0},
        {"a transform past double",
         plainModel(o, x, y, R"(v1="0" v2="1" v3="2")",
                    R"(objectid="1" transform="1 0 0 0 1 0 0 0 1 0 0 1e400")"),
         NStatusDamaged, 0},
        {"an object of another model part",
         [&] {
             // The part does have an object 1, so ignoring the path attribute would quietly place
             // the wrong object. The package must be refused instead.
             std::string m = plainModel(o, x, y, R"(v1="0" v2="1" v3="2")",
                                        R"(objectid="1" p:path="/3D/other.model")");
             m.insert(
                 m.find(" unit="),
                 R"( xmlns:p="http://schemas.microsoft.com/3dmanufacturing/production/2015/06")");
             return m;
         }(),
         NStatusDamaged, 0},
        {"an object of a mesh and components",
         [&] {
             std::string m = plainModel(o, x, y);
             m.insert(m.find("</object>"), R"(<components><component objectid="1"/></components>)");
             return m;
         }(),
         NStatusDamaged, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        modelPackage(dir.file("m.3mf"), c.model);
        // Fatal, because the checks of the mesh below make no sense after an unexpected status.
        // The trace above names the case that stopped the test.
        ASSERT_EQ(load(dir.file("m.3mf")), c.status);
        if (c.status == NStatusOk) {
            EXPECT_EQ(mesh().fn, 1);
            // Three vertices, not more: a stray one taken from a comment or a foreign element
            // would show here.
            EXPECT_EQ(mesh().vn, 3);
            EXPECT_EQ(mesh().bbox.max.X(), c.maxX);
        }
    }
}

TEST_F(ThreeMfLoadingTest, TheModelPartIsTheOneThePackagesRelationshipNames) {
    const std::string model =
        plainModel(R"(x="0" y="0" z="0")", R"(x="1" y="0" z="0")", R"(x="0" y="1" z="0")");
    std::string elsewhere = kRels;
    // 17 is the length of "/3D/3dmodel.model". The new name has a capital O while the zip holds
    // "3D/other.model", so the load that succeeds below also shows that part names are matched
    // without regard to case.
    elsewhere.replace(elsewhere.find("/3D/3dmodel.model"), 17, "/3D/Other.model");
    // The relationship leads to a good part, but the one beside it has no namespace and cannot be
    // read. That alone damages the package, and the next package shows it does so with the
    // relationships at the end as well.
    zipParts(dir.file("other.3mf"), {{"[Content_Types].xml", kContentTypes},
                                     {"_rels/.rels", elsewhere},
                                     {"3D/3dmodel.model", "<model/>"},
                                     {"3D/other.model", model}});
    EXPECT_EQ(load(dir.file("other.3mf")), NStatusDamaged) << "every model part is read";
    zipParts(dir.file("other.3mf"), {{"[Content_Types].xml", kContentTypes},
                                     {"3D/3dmodel.model", "<model/>"},
                                     {"3D/other.model", model},
                                     {"_rels/.rels", elsewhere}});
    EXPECT_EQ(load(dir.file("other.3mf")), NStatusDamaged);
    zipParts(dir.file("other.3mf"), {{"[Content_Types].xml", kContentTypes},
                                     {"3D/other.model", model},
                                     {"_rels/.rels", elsewhere}});
    EXPECT_EQ(load(dir.file("other.3mf")), NStatusOk) << "the relationships last in the zip";
    EXPECT_EQ(mesh().fn, 1);

    // A good part under the usual name is not enough: without a relationship leading to it, the
    // package has no model.
    zipParts(dir.file("norels.3mf"),
             {{"[Content_Types].xml", kContentTypes}, {"3D/3dmodel.model", model}});
    EXPECT_EQ(load(dir.file("norels.3mf")), NStatusDamaged);
    // The reverse: the relationship names a part that is not in the zip, and the good one under
    // the usual name must not be taken in its place.
    zipParts(dir.file("missing.3mf"), {{"[Content_Types].xml", kContentTypes},
                                       {"_rels/.rels", elsewhere},
                                       {"3D/3dmodel.model", model}});
    EXPECT_EQ(load(dir.file("missing.3mf")), NStatusDamaged);
}

// Ten levels of ten components over one triangle: 10^10 triangles from a
// package of a few kilobytes.
std::string componentBomb() {
    std::string resources = kTriangleObject;
    // Level k has id k and holds ten components of id k - 1, the lowest being the triangle with id
    // 1. The build therefore has to name id 11, which stands for 10^10 triangles.
    for (int level = 2; level <= 11; ++level) {
        resources += "<m:object id=\"" + std::to_string(level) + "\" type=\"model\"><m:components>";
        for (int i = 0; i < 10; ++i)
            resources += "<m:component objectid=\"" + std::to_string(level - 1) + "\"/>";
        resources += "</m:components></m:object>";
    }
    return resources;
}

// One component for each entry, in order, so repeated ids make repeated instances. The targets are
// not checked: a case may name the object itself or one that does not exist.
std::string componentsObject(int id, const std::vector<int>& of) {
    std::string text = "<m:object id=\"" + std::to_string(id) + "\" type=\"model\"><m:components>";
    for (int target : of)
        text += "<m:component objectid=\"" + std::to_string(target) + "\"/>";
    return text + "</m:components></m:object>";
}

// The triangle under the given levels of one component each.
std::string componentChain(int levels) {
    std::string resources = kTriangleObject;
    // Each level has a single component, so the triangle count stays 1 and the depth alone is
    // tested. The top object has id levels + 1: 32 levels are built through id 33.
    for (int level = 2; level <= levels + 1; ++level)
        resources += componentsObject(level, {level - 1});
    return resources;
}

TEST_F(ThreeMfLoadingTest, HandZippedPackagesAreReadOrRefused) {
    const std::string triangle = kTriangleObject;
    std::string farCorner = triangle;
    // 1e39 is beyond the largest float, about 3.4e38, but an ordinary double, so the refusal has
    // to come from the narrowing to float.
    farCorner.replace(farCorner.find("x=\"1\""), 5, "x=\"1e39\"");
    struct Case {
        const char* name;
        std::string resources;
        std::string build;
        int status;
        int faces;
    };
    // The bounds are tested from both sides: 32 levels are read and 33 refused. Packages that
    // contradict themselves count as damaged, while the bomb is well-formed and gets
    // NStatusTooLarge for what it expands to.
    const Case cases[] = {
        {"one triangle", triangle, R"(<m:item objectid="1"/>)", NStatusOk, 1},
        {"an id with a leading zero", triangle, R"(<m:item objectid="01"/>)", NStatusOk, 1},
        {"two items of one object", triangle + componentsObject(2, {1}),
         R"(<m:item objectid="1"/><m:item objectid="2" transform="1 0 0 0 1 0 0 0 1 0 0 5"/>)",
         NStatusOk, 2},
        {"an item naming no object", triangle, R"(<m:item objectid="7"/>)", NStatusDamaged, 0},
        {"an id that is no number", triangle, R"(<m:item objectid="x1"/>)", NStatusDamaged, 0},
        {"a component naming no object", triangle + componentsObject(2, {9}),
         R"(<m:item objectid="2"/>)", NStatusDamaged, 0},
        {"a component of itself", triangle + componentsObject(2, {2}), R"(<m:item objectid="2"/>)",
         NStatusDamaged, 0},
        {"two objects of each other",
         triangle + componentsObject(2, {3}) + componentsObject(3, {2}),
         R"(<m:item objectid="2"/>)", NStatusDamaged, 0},
        {"two objects of one id", triangle + triangle, R"(<m:item objectid="1"/>)", NStatusDamaged,
         0},
        {"a coordinate past float", farCorner, R"(<m:item objectid="1"/>)", NStatusDamaged, 0},
        {"a model cut short", triangle, R"(<m:item objectid="1"/></m:build><m:bu)", NStatusDamaged,
         0},
        {"32 levels of components", componentChain(32), R"(<m:item objectid="33"/>)", NStatusOk, 1},
        {"33 levels of components", componentChain(33), R"(<m:item objectid="34"/>)",
         NStatusDamaged, 0},
        // Deeper than any stack: refused, not walked.
        {"100,000 levels of components", componentChain(100000), R"(<m:item objectid="100001"/>)",
         NStatusDamaged, 0},
        {"ten levels of ten components", componentBomb(), R"(<m:item objectid="11"/>)",
         NStatusTooLarge, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        handPackage(dir.file("hand.3mf"), c.resources, c.build);
        EXPECT_EQ(load(dir.file("hand.3mf")), c.status);
        // Checked after refusals too, where 0 faces are expected: a failed load must not leave the
        // mesh of the case before it behind.
        EXPECT_EQ(mesh().fn, c.faces);
    }
}

TEST_F(ThreeMfLoadingTest, ZipBombsDamagedStreamsAndUncheckedModelPartsAreRefused) {
    // 20 MB of white space inside the model deflate to a few kilobytes.
    handPackage(dir.file("bomb.3mf"), kTriangleObject, R"(<m:item objectid="1"/>)",
                std::string(20 << 20, ' '));
    const std::string bomb = readFile(dir.file("bomb.3mf"));
    EXPECT_LT(bomb.size(), 100000u);
    EXPECT_EQ(readPackage(dir.file("bomb.3mf"), bomb.size()), NStatusTooLarge);
    EXPECT_EQ(load(dir.file("bomb.3mf")), NStatusTooLarge);
    // The same model part beside 300 KB that do not compress: the bytes of
    // the package no longer buy the part its allowance (200 times the whole
    // package let it through; each entry is held to its own).
    std::string noise(300000, '\0');
    uint32_t seed = 12345;
    for (char& c : noise) {
        seed = seed * 1103515245u + 12345u;
        c = char(seed >> 24);
    }
    const std::string paddedModel = R"(<?xml version="1.0" encoding="UTF-8"?>
<m:model unit="millimeter" xmlns:m="http://schemas.microsoft.com/3dmanufacturing/core/2015/02">
<m:resources>)" + std::string(kTriangleObject) +
                                    R"(</m:resources><m:build><m:item objectid="1"/></m:build>)" +
                                    std::string(20 << 20, ' ') + "</m:model>";
    zipParts(dir.file("padded.3mf"), {{"[Content_Types].xml", kContentTypes},
                                      {"_rels/.rels", kRels},
                                      {"Metadata/noise.bin", noise},
                                      {"3D/3dmodel.model", paddedModel}});
    EXPECT_EQ(load(dir.file("padded.3mf")), NStatusTooLarge);
    // Inside the ratio, past the absolute bound.
    N3mfLimits small;
    small.maxInflatedBytes = 1 << 20;
    EXPECT_EQ(readPackage(dir.file("bomb.3mf"), bomb.size() * 1000, small), NStatusTooLarge);

    // The package's relationship leads to a model part of another name,
    // holding the component bomb, beside a harmless one.
    std::string rels = kRels;
    rels.replace(rels.find("/3D/3dmodel.model"), 17, "/3D/model.xml");
    const std::string header =
        R"(<?xml version="1.0" encoding="UTF-8"?><m:model unit="millimeter" )"
        R"(xmlns:m="http://schemas.microsoft.com/3dmanufacturing/core/2015/02"><m:resources>)";
    zipParts(dir.file("stray.3mf"),
             {{"[Content_Types].xml", kContentTypes},
              {"_rels/.rels", rels},
              {"3D/model.xml",
               header + componentBomb() +
                   R"(</m:resources><m:build><m:item objectid="11"/></m:build></m:model>)"},
              {"3D/3dmodel.model",
               header + kTriangleObject +
                   R"(</m:resources><m:build><m:item objectid="1"/></m:build></m:model>)"}});
    EXPECT_EQ(load(dir.file("stray.3mf")), NStatusDamaged);

    // One byte of the model's deflated stream changed: the stream or its
    // checksum no longer agrees.
    handPackage(dir.file("good.3mf"), kTriangleObject, R"(<m:item objectid="1"/>)");
    ASSERT_EQ(load(dir.file("good.3mf")), NStatusOk);
    std::string bytes = readFile(dir.file("good.3mf"));
    const size_t model = bytes.find("3D/3dmodel.model");
    ASSERT_NE(model, std::string::npos);
    bytes[model + 16 + 40] = char(bytes[model + 16 + 40] ^ 0x55);
    writeFile(dir.file("flipped.3mf"), bytes);
    EXPECT_EQ(load(dir.file("flipped.3mf")), NStatusDamaged);
}

// Long runs of vertices and triangles cut out and parsed aside, short ones
// read in place after them in the same mesh: the part's order holds.
TEST_F(ThreeMfLoadingTest, RunsCutOutAndRunsReadInPlaceKeepThePartsOrder) {
    std::string vertices = "<m:vertices>", triangles = "<m:triangles>";
    // Vertex i has x = i and triangle i starts at corner i, so the values tell their place and two
    // pieces put together in the wrong order would differ.
    for (int i = 0; i < 40; ++i)
        vertices += "<m:vertex x=\"" + std::to_string(i) + "\" y=\"" + std::to_string(i % 3) +
                    "\" z=\"0\"/>";
    for (int i = 0; i < 38; ++i)
        triangles += "<m:triangle v1=\"" + std::to_string(i) + "\" v2=\"" + std::to_string(i + 1) +
                     "\" v3=\"" + std::to_string(i + 2) + "\"/>";
    // The second vertices element adds vertex 40 and the second triangles element uses it. If the
    // short run were stored before the long one, this vertex would become number 0 and the
    // triangles would name the wrong corners.
    const std::string mesh = vertices +
                             "</m:vertices><m:vertices><m:vertex x=\"7\" y=\"8\" z=\"9\"/>" +
                             "</m:vertices>" + triangles + "</m:triangles><m:triangles>" +
                             "<m:triangle v1=\"40\" v2=\"0\" v3=\"1\"/></m:triangles>";
    handPackage(dir.file("runs.3mf"), "<m:object id=\"1\"><m:mesh>" + mesh + "</m:mesh></m:object>",
                R"(<m:item objectid="1"/>)");
    const std::string path = dir.file("runs.3mf");
    const uint64_t size = readFile(path).size();
    N3mfModel plain, cut;
    N3mfTotals plainTotals, cutTotals;
    ASSERT_EQ(read3mfPackage(path.c_str(), size, plain, plainTotals), NStatusOk);
    // The long runs (over 300 bytes) cut, the one-child runs not.
    N3mfLimits limits;
    // With 0 even this small part is held whole, which cutting needs. The long runs are over 1,000
    // bytes and the single vertex is 29, so 300 parts the two kinds, and pieces from 64 bytes up
    // divide a long run many times.
    limits.minWholePart = 0;
    limits.minCutRun = 300;
    limits.minCutPiece = 64;
    ASSERT_EQ(read3mfPackage(path.c_str(), size, cut, cutTotals, limits), NStatusOk);
    const N3mfObject& a = plain.objects.at(1);
    const N3mfObject& b = cut.objects.at(1);
    ASSERT_EQ(a.positions.size(), 41u * 3);
    // Three floats a vertex, so index 120 is the x of vertex 40, the one from the short run. The
    // plain reading is checked against known values first, so that the comparison with the cut one
    // means something.
    EXPECT_EQ(a.positions[40 * 3], 7.0f);
    EXPECT_EQ(a.positions, b.positions);
    ASSERT_EQ(a.corners.size(), 39u * 3);
    EXPECT_EQ(a.corners[38 * 3], 40u);
    EXPECT_EQ(a.corners, b.corners);
}

// The model part's checksum or inflated size changed in both the entry's
// header and the zip's directory, the stream itself sound: read piece by
// piece or held whole (inflated while it is parsed), the part is damaged.
TEST_F(ThreeMfLoadingTest, AModelPartNotAsItsDirectorySaysIsDamagedReadEitherWay) {
    handPackage(dir.file("good.3mf"), kTriangleObject, R"(<m:item objectid="1"/>)");
    const std::string good = readFile(dir.file("good.3mf"));
    // A little-endian 32-bit field of the model's local header (offset in
    // it) and of its directory entry.
    const auto change = [&](size_t localAt, size_t directoryAt, int32_t by) {
        std::string bytes = good;
        const std::string name = "3D/3dmodel.model";
        size_t header = std::string::npos, entry = std::string::npos;
        for (size_t at = bytes.find("PK"); at != std::string::npos; at = bytes.find("PK", at + 1)) {
            if (bytes.compare(at, 4, "PK\x03\x04") == 0 &&
                bytes.compare(at + 30, name.size(), name) == 0)
                header = at;
            if (bytes.compare(at, 4, "PK\x01\x02") == 0 &&
                bytes.compare(at + 46, name.size(), name) == 0)
                entry = at;
        }
        EXPECT_NE(header, std::string::npos);
        EXPECT_NE(entry, std::string::npos);
        for (size_t at : {header + localAt, entry + directoryAt}) {
            uint32_t v = 0;
            for (int k = 3; k >= 0; --k)
                v = v << 8 | uint8_t(bytes[at + size_t(k)]);
            v += uint32_t(by);
            for (int k = 0; k < 4; ++k)
                bytes[at + size_t(k)] = char(v >> (8 * k));
        }
        return bytes;
    };
    struct Case {
        const char* name;
        size_t localAt, directoryAt;
        int32_t by;
    };
    const Case cases[] = {
        {"checksum", 14, 16, 1},
        {"a byte fewer than the stream inflates to", 22, 24, -1},
        {"a byte more than the stream inflates to", 22, 24, 1},
    };
    N3mfLimits whole;
    whole.minWholePart = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string bytes = change(c.localAt, c.directoryAt, c.by);
        writeFile(dir.file("changed.3mf"), bytes);
        EXPECT_EQ(readPackage(dir.file("changed.3mf"), bytes.size()), NStatusDamaged);
        EXPECT_EQ(readPackage(dir.file("changed.3mf"), bytes.size(), whole), NStatusDamaged);
    }
    writeFile(dir.file("same.3mf"), good);
    EXPECT_EQ(readPackage(dir.file("same.3mf"), good.size(), whole), NStatusOk);

    // A deflate stream without its final block, its bytes and checksum
    // otherwise right: damaged, whether the part is read as it is inflated
    // or held whole (a small part was read and a large one refused).
    const std::string model =
        R"(<?xml version="1.0" encoding="UTF-8"?>
<m:model unit="millimeter" xmlns:m="http://schemas.microsoft.com/3dmanufacturing/core/2015/02">
<m:resources>)" +
        std::string(kTriangleObject) +
        R"(</m:resources><m:build><m:item objectid="1"/></m:build></m:model>)";
    for (const bool finalBlock : {true, false}) {
        SCOPED_TRACE(finalBlock ? "with its final block" : "without its final block");
        const std::string bytes = handZip({{"[Content_Types].xml", kContentTypes},
                                           {"_rels/.rels", kRels},
                                           {"3D/3dmodel.model", model}},
                                          finalBlock);
        writeFile(dir.file("blocks.3mf"), bytes);
        const int status = finalBlock ? NStatusOk : NStatusDamaged;
        EXPECT_EQ(readPackage(dir.file("blocks.3mf"), bytes.size()), status);
        EXPECT_EQ(readPackage(dir.file("blocks.3mf"), bytes.size(), whole), status);
    }
}

TEST_F(ThreeMfLoadingTest, TheCheckCountsInstancesAndTrianglesAsTheBuildExpandsThem) {
    // One triangle spelled out, placed ten times by a components object and
    // once more by an item of its own: 11 instances, 11 triangles, 10 of
    // them beyond the one written.
    handPackage(dir.file("ten.3mf"), kTriangleObject + componentsObject(2, std::vector<int>(10, 1)),
                R"(<m:item objectid="2"/><m:item objectid="1"/>)");
    const std::string path = dir.file("ten.3mf");
    const uint64_t size = readFile(path).size();
    struct Case {
        uint64_t maxInstances;
        uint64_t maxAddedTriangles;
        int status;
    };
    // The first row sets both limits to exactly what the build comes to, so a limit reached is
    // still allowed. The others lower one limit by one each, so both are shown to be checked on
    // their own.
    const Case cases[] = {
        {11, 10, NStatusOk},
        {10, 10, NStatusTooLarge},
        {11, 9, NStatusTooLarge},
    };
    for (const Case& c : cases) {
        N3mfLimits limits;
        limits.maxInstances = c.maxInstances;
        limits.maxAddedTriangles = c.maxAddedTriangles;
        EXPECT_EQ(readPackage(path, size, limits), c.status)
            << c.maxInstances << " " << c.maxAddedTriangles;
    }
    // Under the default limits the package loads, and the mesh has as many faces as were counted.
    // The copies lie on top of each other and are still kept as 11 separate faces.
    ASSERT_EQ(load(path), NStatusOk);
    EXPECT_EQ(mesh().fn, 11);
}

} // namespace
