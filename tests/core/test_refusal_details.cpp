// A reader that refuses a file says what it found wrong and where, beside
// the status, on the one road every caller takes (loadMesh's detail); and a
// file whose name does not give its type is read as what its first bytes
// show where they leave no doubt.
#include <gtest/gtest.h>

#include <string>

#include "N3mfCutReading.h"
#include "N3mfTestPackage.h"
#include "base/NStatus.h"
#include "formats/NFileTypes.h"
#include "formats/NMeshLoad.h"
#include "formats/NStatusText.h"
#include "scene/NObject.h"
#include "ScratchFilesystem.h"
#include "TestFiles.h"

namespace {

const char kPlyHead[] = "ply\nformat ascii 1.0\nelement vertex 3\nproperty float x\n"
                        "property float y\nproperty float z\nelement face 1\n"
                        "property list uchar int vertex_indices\nend_header\n";
const char kTriangle[] = "0 0 0\n1 0 0\n0 1 0\n";

std::string plyText(const std::string& body) {
    return kPlyHead + body;
}

const char kModelHead[] =
    R"(<?xml version="1.0" encoding="UTF-8"?>
<model unit="millimeter" xmlns="http://schemas.microsoft.com/3dmanufacturing/core/2015/02">
<resources><object id="1" type="model"><mesh><vertices>
<vertex x="0" y="0" z="0"/><vertex x="1" y="0" z="0"/><vertex x="0" y="1" z="0"/>
</vertices><triangles>)";

std::string model(const std::string& triangles) {
    return kModelHead + triangles +
           "</triangles></mesh></object></resources><build><item objectid=\"1\"/></build></model>";
}

// A model part of a run of 200 vertices, one a line, the one given in the
// middle of it (line 102), and a triangle.
std::string longRunModel(const std::string& middle) {
    std::string run;
    for (int i = 0; i < 200; ++i)
        run += i == 99 ? middle
                       : "<vertex x=\"" + std::to_string(i) + "\" y=\"0\" z=\"" +
                             std::to_string(i % 3) + "\"/>\n";
    return std::string(
               R"(<?xml version="1.0" encoding="UTF-8"?>
<model unit="millimeter" xmlns="http://schemas.microsoft.com/3dmanufacturing/core/2015/02">
<resources><object id="1" type="model"><mesh><vertices>
)") + run +
           "</vertices><triangles><triangle v1=\"0\" v2=\"1\" v3=\"2\"/></triangles></mesh>"
           "</object></resources><build><item objectid=\"1\"/></build></model>";
}

struct Refusal {
    const char* name;
    std::string bytes; // written as the file, unless zipped
    int status;
    const char* detail;
};

} // namespace

TEST(RefusalDetails, EveryReaderSaysWhatIsWrongAndWhere) {
    TempDir dir;
    const std::string twelve = binaryStl(cubeTriangles());
    std::string countedWrong = twelve;
    countedWrong[80] = 40; // 40 facets promised, 12 held
    const Refusal cases[] = {
        // STL, binary and text.
        {"cut.stl", twelve.substr(0, 84 + 7 * 50 + 20), NStatusDamaged,
         "the file ends after 7 of the 12 facets its header promises"},
        {"counted.stl", countedWrong, NStatusDamaged,
         "the file ends after 12 of the 40 facets its header promises"},
        {"short.stl", std::string(40, '\x81'), NStatusDamaged,
         "the file is 40 bytes long, shorter than the 84 bytes of a binary STL's header"},
        {"notes.stl", "hello, this is no mesh\n", NStatusDamaged,
         "it is text, but does not begin with \"solid\" as an ASCII STL does"},
        {"facet.stl", "solid x\n facet normal 0 0 0\n  outer loop\n   vertex 1 2\n", NStatusDamaged,
         "line 4: a vertex has fewer than three coordinates"},
        {"ends.stl", "solid x\nfacet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex 1 0 0\n",
         NStatusDamaged, "the file ends inside facet 1"},
        // Every keyword in its place, in any case.
        {"vertec.stl",
         "solid x\nFacet Normal 0 0 1\nouter loop\nvertex 0 0 0\nvertec 1 0 0\nvertex 0 1 0\n",
         NStatusDamaged, "line 5: \"vertec\" where \"vertex\" belongs"},
        {"endfacets.stl",
         "solid x\nfacet normal 0 0 1\nOUTER LOOP\nvertex 0 0 0\nvertex 1 0 0\nvertex 0 1 0\n"
         "endloop\nendfacets\nendsolid x\n",
         NStatusDamaged, "line 8: \"endfacets\" where \"endfacet\" belongs"},
        // OBJ: the line of the statement.
        {"index.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\n\nf 1 2 3\nf 1 2 40\n", NStatusDamaged,
         "line 6: a face refers to vertex 40 of 3"},
        {"back.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf -1 -2 -9\n", NStatusDamaged,
         "line 4: a face refers to vertex -9 of 3"},
        {"ahead.obj", "v 0 0 0\nv 1 0 0\nf 1/1 2/1 3/1\nv 0 1 0\n", NStatusDamaged,
         "line 3: a face refers to vertex 3 of 2"},
        {"vertex.obj", "v 0 0 0\nv 1 0\n", NStatusDamaged,
         "line 2: a vertex has fewer than three coordinates"},
        // PLY: the header's line, the element and its record.
        {"type.ply", "ply\nformat ascii 1.0\nelement vertex 1\nproperty float33 x\nend_header\n0\n",
         NStatusDamaged,
         "header line 4: the property \"x\" has the type \"float33\", which is no type of PLY"},
        {"version.ply", "ply\nformat ascii 2.0\nend_header\n", NStatusNotSupported,
         "header line 2: PLY version \"2.0\" is not read, only 1.0"},
        {"noend.ply", "ply\nformat ascii 1.0\nelement vertex 1\n", NStatusDamaged,
         "the header has no end_header line"},
        {"index.ply", plyText(std::string(kTriangle) + "3 0 1 30\n"), NStatusDamaged,
         "face 1 refers to vertex 30 of 3 (counted from 0)"},
        {"cut.ply", plyText("0 0 0\n1 0 0\n0 1 0\n"), NStatusDamaged,
         "the file ends after 0 of the 1 face elements its header promises"},
        {"word.ply", plyText("0 0 0\n1 zero 0\n0 1 0\n3 0 1 2\n"), NStatusDamaged,
         "vertex 2: a value is not a number of its type"},
        // OFF: the line of the word.
        {"head.off", "OF\n3 1 0\n", NStatusDamaged,
         "it does not begin with OFF (or COFF, NOFF, 4OFF and the like) as an OFF file does"},
        {"index.off", "OFF\n3 1 0\n0 0 0\n1 0 0\n0 1 0\n3 0 1 40\n", NStatusDamaged,
         "line 6: face 1 refers to vertex 40 of 3 (counted from 0)"},
        {"word.off", "OFF\n3 1 0\n0 0 0\n1 abc 0\n0 1 0\n3 0 1 2\n", NStatusDamaged,
         "line 4: vertex 2: \"abc\" is not a number of it"},
        {"cut.off", "OFF\n3 2 0\n0 0 0\n1 0 0\n0 1 0\n3 0 1 2\n", NStatusDamaged,
         "the file ends after 1 of the 2 faces its header promises"},
        {"binary.off", "OFF BINARY\n", NStatusNotSupported, "the binary form of OFF is not read"},
        // 3MF: the package and its parts.
        {"plain.3mf", "not a package\n", NStatusDamaged,
         "it is not a zip package, as a 3MF file is"},
        {"part.3mf", "<?xml version=\"1.0\"?>\n<model unit=\"millimeter\"/>\n", NStatusDamaged,
         "it is a 3MF model part alone, not the zip package a 3MF file is"},
        // glTF: the version, the parser's own complaint.
        {"old.gltf", R"({"asset":{"version":"1.0"}})", NStatusNotSupported,
         "glTF version 1.0 is not read, only 2.0"},
        // AMF: the line of the XML.
        {"tags.amf", "<?xml version=\"1.0\"?>\n<amf>\n<object id=\"0\">\n</amf>\n", NStatusDamaged,
         "line 4: mismatched tag"},
        // Read as they are: no detail left behind.
        {"good.stl", twelve, NStatusOk, ""},
        {"good.obj", objText(cubeTriangles()), NStatusOk, ""},
        {"good.ply", plyText(std::string(kTriangle) + "3 0 1 2\n"), NStatusOk, ""},
    };
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file(c.name);
        writeFile(path, c.bytes);
        Nemra mesh;
        std::string detail = "left from before";
        EXPECT_EQ(loadMesh(mesh, path.c_str(), &detail), c.status);
        EXPECT_EQ(detail, c.detail);
        // The scene's object keeps it for nemra-cli's messages.
        NObject object;
        EXPECT_EQ(object.load(path.c_str()), c.status);
        EXPECT_EQ(object.m_sLoadDetail, c.detail);
    }
}

TEST(RefusalDetails, PackagesSayWhichPartIsWrong) {
    TempDir dir;
    const struct {
        const char* name;
        std::vector<std::pair<std::string, std::string>> parts;
        const char* detail;
    } cases[] = {
        {"nomodel.3mf",
         {{"[Content_Types].xml", kContentTypes}, {"_rels/.rels", kRels}},
         "the package has no model part /3d/3dmodel.model, which its relationships name"},
        {"norels.3mf",
         {{"[Content_Types].xml", kContentTypes}, {"3D/3dmodel.model", model("")}},
         "the package names no model part (3D/3dmodel.model) in _rels/.rels"},
        {"index.3mf",
         {{"[Content_Types].xml", kContentTypes},
          {"_rels/.rels", kRels},
          {"3D/3dmodel.model", model("<triangle v1=\"0\" v2=\"1\" v3=\"40\"/>")}},
         "the model part 3D/3dmodel.model: a triangle refers to vertex 40 of 3 (counted from 0)"},
        {"tags.3mf",
         {{"[Content_Types].xml", kContentTypes},
          {"_rels/.rels", kRels},
          {"3D/3dmodel.model", model("<triangle v1=\"0\" v2=\"1\" v3=\"2\">")}},
         "the model part 3D/3dmodel.model: line 5: mismatched tag"},
        {"unclosed.3mf",
         {{"[Content_Types].xml", kContentTypes},
          {"_rels/.rels", kRels},
          {"3D/3dmodel.model", std::string(kModelHead) + "<triangle v1=\"0\" v2=\"1\" v3=\"2\"/>"}},
         "the model part 3D/3dmodel.model: line 5: no element found"},
        {"vertextag.3mf",
         {{"[Content_Types].xml", kContentTypes},
          {"_rels/.rels", kRels},
          {"3D/3dmodel.model", longRunModel("<vertex x=\"1\" y=\"2\" z=\"3\">\n")}},
         "the model part 3D/3dmodel.model: line 204: mismatched tag"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file(c.name);
        zipParts(path, c.parts);
        Nemra mesh;
        std::string detail;
        EXPECT_EQ(loadMesh(mesh, path.c_str(), &detail), NStatusDamaged);
        EXPECT_EQ(detail, c.detail);
        // Held whole and cut into pieces, a part says the same.
        EXPECT_EQ(cutReadingDiffers(path.c_str(), readFile(path).size()), "");
    }
}

// A part stored (not deflated) whose bytes were damaged after it was zipped:
// its checksum is wrong, and its XML too. Read as it streams, the XML's fault
// comes first and is said; held whole, the same.
TEST(RefusalDetails, AStoredPartDamagedSaysItsXmlsFaultHoweverItIsRead) {
    TempDir dir;
    const std::string path = dir.file("stored.3mf");
    const std::string part = model("<triangle v1=\"0\" v2=\"1\" v3=\"2\"/>");
    int error = 0;
    zip_t* zip = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(zip, nullptr);
    // Read by libzip only as the zip is closed.
    const std::vector<std::pair<std::string, std::string>> parts = {
        {"[Content_Types].xml", kContentTypes}, {"_rels/.rels", kRels}, {"3D/3dmodel.model", part}};
    for (const auto& [name, bytes] : parts) {
        zip_source_t* source = zip_source_buffer(zip, bytes.data(), bytes.size(), 0);
        ASSERT_NE(source, nullptr);
        const zip_int64_t index = zip_file_add(zip, name.c_str(), source, ZIP_FL_ENC_UTF_8);
        ASSERT_GE(index, 0);
        ASSERT_EQ(zip_set_file_compression(zip, zip_uint64_t(index), ZIP_CM_STORE, 0), 0);
    }
    ASSERT_EQ(zip_close(zip), 0);
    std::string bytes = readFile(path);
    const size_t at = bytes.find("</build>");
    ASSERT_NE(at, std::string::npos);
    bytes[at + 2] = 'p'; // "</puild>"
    writeFile(path, bytes);

    Nemra mesh;
    std::string detail;
    EXPECT_EQ(loadMesh(mesh, path.c_str(), &detail), NStatusDamaged);
    EXPECT_EQ(detail, "the model part 3D/3dmodel.model: line 5: mismatched tag");
    EXPECT_EQ(cutReadingDiffers(path.c_str(), bytes.size()), "");
}

// The message joins the status's text and the detail: one text for the
// window and nemra-cli alike.
TEST(RefusalDetails, TheMessageIsTheStatusAndItsDetail) {
    EXPECT_EQ(describeLoad(NStatusDamaged, "line 4: a face refers to vertex 40 of 3"),
              "the file is damaged or not a mesh: line 4: a face refers to vertex 40 of 3");
    EXPECT_EQ(describeLoad(NStatusDamaged, ""), describeStatus(NStatusDamaged));
    EXPECT_EQ(describeLoad(NStatusOk, ""), "");
}

// A name without a type's ending, or with a wrong one: the first bytes
// decide where they leave no doubt, and the detail says the file was read
// as another type than its name gives. Bytes that leave doubt (an OBJ's
// text, a JSON glTF) are not guessed.
TEST(RefusalDetails, TheTypeOfAFileWithoutItsEndingIsFoundFromItsBytes) {
    TempDir dir;
    const std::string ply = plyText(std::string(kTriangle) + "3 0 1 2\n");
    const std::string off = "OFF\n3 1 0\n0 0 0\n1 0 0\n0 1 0\n3 0 1 2\n";
    const std::string stl = binaryStl(cubeTriangles());
    const struct {
        const char* name;
        std::string bytes;
        int status;
        size_t faces;
        const char* detail;
    } cases[] = {
        {"model", ply, NStatusOk, 1, "its bytes are PLY: read as PLY"},
        {"second", off, NStatusOk, 1, "its bytes are OFF: read as OFF"},
        {"third", stl, NStatusOk, 12, "its bytes are STL: read as STL"},
        // Another program's ending: its file, not guessed at.
        {"model.txt", ply, NStatusNotMeshPath, 0, ""},
        {"wrong.stl", ply, NStatusOk, 1,
         "its bytes are PLY, though its name ends in .stl: read as PLY"},
        {"wrong.obj", off, NStatusOk, 1,
         "its bytes are OFF, though its name ends in .obj: read as OFF"},
        {"wrong.ply", stl, NStatusOk, 12,
         "its bytes are STL, though its name ends in .ply: read as STL"},
        // A binary STL's header may begin with anything: the name is asked first.
        {"header.stl", binaryStl(cubeTriangles(), "ply\nsaid the header"), NStatusOk, 12, ""},
        // Unknown bytes under no ending: no type to read them as (an OBJ's text
        // is no proof of an OBJ).
        {"notes", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n", NStatusNotMeshPath, 0, ""},
        // A damaged file of the type its bytes show says what is wrong with it as that type.
        {"cut.stl", "OFF\n3 2 0\n0 0 0\n1 0 0\n0 1 0\n3 0 1 2\n", NStatusDamaged, 0,
         "its bytes are OFF, though its name ends in .stl; the file ends after 1 of the 2 faces "
         "its header promises"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file(c.name);
        writeFile(path, c.bytes);
        Nemra mesh;
        std::string detail;
        EXPECT_EQ(loadMesh(mesh, path.c_str(), &detail), c.status);
        EXPECT_EQ(size_t(mesh.fn), c.faces);
        EXPECT_EQ(detail, c.detail);
    }
    // A 3MF package by its model part, whatever its name says.
    const std::string package = dir.file("package");
    modelPackage(package, model("<triangle v1=\"0\" v2=\"1\" v3=\"2\"/>"));
    const NFileType* found = fileTypeOfBytes(package.c_str());
    ASSERT_NE(found, nullptr);
    EXPECT_STREQ(found->name, "3MF");
    Nemra mesh;
    EXPECT_EQ(loadMesh(mesh, package.c_str()), NStatusOk);
    EXPECT_EQ(mesh.fn, 1);
    // A zip of other parts is no 3MF.
    const std::string other = dir.file("other.zip");
    zipParts(other, {{"readme.txt", "hello"}});
    EXPECT_EQ(fileTypeOfBytes(other.c_str()), nullptr);
}
