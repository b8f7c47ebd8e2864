// glTF 2.0 and GLB reading: every kind of triangle primitive and index type,
// node trees placed by matrices or translation, rotation and scale (mirrors
// wound back), the default scene, COLOR_0 and base colour factors, points
// alone as a point cloud, buffers beside the file and nowhere else, and the
// damaged and hostile files refused with their reason and an empty mesh.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "LoadingTest.h"
#include "NGltfFixture.h"
#include "base/NStatus.h"
#include "formats/NMeshLoad.h"

using namespace nemra_gltf;

namespace {

// The checks speak of mesh(), which holds the result of the last load, so each test checks one
// load before it makes the next.
class GltfLoading : public LoadingTest {
protected:
    // The builder's JSON with its buffer as a data URI, loaded as a .gltf.
    int loadGltf(const Builder& b, const std::string& nodes = "[{\"mesh\":0}]",
                 const std::string& scenes = "[{\"nodes\":[0]}]", const std::string& more = "") {
        // By default one node places mesh 0 and one scene holds that node, so a test that is only
        // about a mesh need not write a tree. The argument more is raw JSON of further top-level
        // members, such as materials or the default scene.
        return loadBytes(b.json(b.dataUri(), nodes, scenes, more), "model.gltf");
    }
    // Every live face's normal has a positive z.
    bool allFaceUp() const {
        // The comparison is written as not greater than zero so that a normal that is not a number
        // also fails. A mesh without live faces gives true, so the face count is a separate check.
        for (const NFace& f : mesh().face)
            if (!f.IsD() && !(f.cN()[2] > 0))
                return false;
        return true;
    }
};

// The square as two triangles of the given mode over its corners in that
// order, indexed by the given type (0: not indexed).
Builder square(int mode, const std::vector<float>& corners, const std::vector<uint32_t>& order,
               int indexType) {
    Builder b;
    std::vector<float> xyz;
    // Without indices the order is written out as positions: {0,1,2,0,2,3} becomes six positions,
    // or 18 floats, with corner 2 taken from floats 6 to 8. Every number in the order must then be
    // a real corner. With indices the order is not checked, which lets a test ask for a corner
    // that does not exist.
    if (indexType == 0) {
        for (const uint32_t i : order)
            xyz.insert(xyz.end(), corners.begin() + 3 * i, corners.begin() + 3 * i + 3);
    } else {
        xyz = corners;
    }
    // The positions are added before the indices, so they are accessor 0 and lie first in the
    // buffer: 4 corners of 3 floats, 48 bytes. The damaged files are made by replacing exactly
    // such pieces of the JSON.
    const int position = b.positions(xyz);
    // The primitive's object stays open here, so the indices can be added below; the closing brace
    // comes with the call to mesh().
    std::string primitive = "{\"attributes\":{\"POSITION\":" + std::to_string(position) +
                            "},\"mode\":" + std::to_string(mode);
    // At most one of these three conditions holds, and type 0 meets none, which leaves the
    // primitive without indices. The order is narrowed to the width of the index type, so its
    // numbers must fit: below 256 for bytes, below 65536 for shorts.
    if (indexType == UByte)
        primitive += ",\"indices\":" +
                     std::to_string(b.accessor(std::vector<uint8_t>(order.begin(), order.end()),
                                               UByte, "SCALAR", order.size()));
    if (indexType == UShort)
        primitive += ",\"indices\":" +
                     std::to_string(b.accessor(std::vector<uint16_t>(order.begin(), order.end()),
                                               UShort, "SCALAR", order.size()));
    if (indexType == UInt)
        primitive +=
            ",\"indices\":" + std::to_string(b.accessor(order, UInt, "SCALAR", order.size()));
    b.mesh(primitive + "}");
    return b;
}

// The common good mesh: two triangles over four shared corners, facing +z. Tests of nodes vary
// only what surrounds it, and the damaged files are mostly edits of its JSON.
Builder square() {
    return square(Triangles, squareCorners(), {0, 1, 2, 0, 2, 3}, UShort);
}

} // namespace

TEST_F(GltfLoading, EveryTrianglePrimitiveKindAndIndexTypeMakesTheSquareFacingUp) {
    struct Case {
        const char* name;
        int mode;
        std::vector<uint32_t> order;
        int indexType;
    };
    // Each order gives the same two counter-clockwise triangles. The strip 0,1,3,2 is first 0,1,3;
    // its second triangle, read straight on as 1,3,2, would face down, so glTF's rule turns it
    // into 1,2,3. The fan 0,1,2,3 turns about corner 0 and gives 0,1,2 and 0,2,3.
    const std::vector<Case> cases = {
        {"triangles, byte indices", Triangles, {0, 1, 2, 0, 2, 3}, UByte},
        {"triangles, short indices", Triangles, {0, 1, 2, 0, 2, 3}, UShort},
        {"triangles, int indices", Triangles, {0, 1, 2, 0, 2, 3}, UInt},
        {"triangles, not indexed", Triangles, {0, 1, 2, 0, 2, 3}, 0},
        // A strip's second triangle is wound back by the rule.
        {"strip, indexed", Strip, {0, 1, 3, 2}, UShort},
        {"strip, not indexed", Strip, {0, 1, 3, 2}, 0},
        {"fan, indexed", Fan, {0, 1, 2, 3}, UInt},
        {"fan, not indexed", Fan, {0, 1, 2, 3}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Builder b = square(c.mode, squareCorners(), c.order, c.indexType);
        ASSERT_EQ(loadGltf(b), NStatusOk);
        EXPECT_EQ(mesh().fn, 2);
        // The triangles without indices come as six positions, so four vertices means that equal
        // positions were joined.
        EXPECT_EQ(mesh().vn, 4);
        EXPECT_TRUE(allFaceUp());
        // The same as a .glb.
        ASSERT_EQ(loadBytes(Builder::glb(b.json(""), b.bin()), "model.glb"), NStatusOk);
        // The container must make no difference: the second load replaces the mesh of the first,
        // and its faces are counted afresh.
        EXPECT_EQ(mesh().fn, 2);
        EXPECT_TRUE(allFaceUp());
    }
}

TEST_F(GltfLoading, QuantisedAndNormalisedPositionsAreReadAsTheirValues) {
    Builder b;
    // The shorts are not marked as normalised, so 2 is read as 2.0. Taken as a fraction of 65535
    // it would be almost 0, and the box checked below would shrink to nearly a point.
    const int position =
        b.accessor(std::vector<uint16_t>{0, 0, 0, 2, 0, 0, 2, 2, 0, 0, 0, 0}, UShort, "VEC3", 4);
    const int indices = b.accessor(std::vector<uint8_t>{0, 1, 2}, UByte, "SCALAR", 3);
    b.mesh("{\"attributes\":{\"POSITION\":" + std::to_string(position) +
           "},\"indices\":" + std::to_string(indices) + "}");
    // The extension is named as required, and a reader must refuse a required extension it does
    // not know, so this load also shows that this one is accepted.
    ASSERT_EQ(loadGltf(b, "[{\"mesh\":0}]", "[{\"nodes\":[0]}]",
                       "\"extensionsUsed\":[\"KHR_mesh_quantization\"],"
                       "\"extensionsRequired\":[\"KHR_mesh_quantization\"]"),
              NStatusOk);
    EXPECT_EQ(mesh().fn, 1);
    EXPECT_EQ(mesh().bbox.max, vcg::Point3f(2, 2, 0));
}

TEST_F(GltfLoading, NodesPlaceTheirMeshesThroughTheTreeInTheDefaultScene) {
    struct Case {
        const char* name;
        std::string nodes, scenes, more;
        vcg::Point3f min, max;
    };
    // The boxes follow from the unit square. A child's scale acts before its parent's translation:
    // x = 1 becomes 1*2+10 = 12, where the other order would give 22. A matrix is listed by
    // columns, so its last four numbers hold the translation, here 5 in y. A quarter turn about z
    // takes (1,1) to (-1,1). The scene rows move the node that must not be drawn, or must be, to x
    // = 100, so a wrong choice cannot pass.
    const std::vector<Case> cases = {
        {"translation of the parent, scale of the child",
         R"([{"children":[1],"translation":[10,0,0]},{"mesh":0,"scale":[2,2,2]}])",
         R"([{"nodes":[0]}])",
         "",
         {10, 0, 0},
         {12, 2, 0}},
        {"a column-major matrix",
         R"([{"mesh":0,"matrix":[1,0,0,0, 0,1,0,0, 0,0,1,0, 0,5,0,1]}])",
         R"([{"nodes":[0]}])",
         "",
         {0, 5, 0},
         {1, 6, 0}},
        {"a quarter turn about z",
         R"([{"mesh":0,"rotation":[0,0,0.70710678,0.70710678]}])",
         R"([{"nodes":[0]}])",
         "",
         {-1, 0, 0},
         {0, 1, 0}},
        {"the default scene, not the first",
         R"([{"mesh":0,"translation":[100,0,0]},{"mesh":0}])",
         R"([{"nodes":[0]},{"nodes":[1]}])",
         R"("scene":1)",
         {0, 0, 0},
         {1, 1, 0}},
        {"without a default, the first scene",
         R"([{"mesh":0,"translation":[100,0,0]},{"mesh":0}])",
         R"([{"nodes":[0]},{"nodes":[1]}])",
         "",
         {100, 0, 0},
         {101, 1, 0}},
        {"without scenes, the nodes no node holds",
         R"([{"children":[1],"translation":[0,0,3]},{"mesh":0}])",
         "",
         "",
         {0, 0, 3},
         {1, 1, 3}},
        {"two nodes of one mesh",
         R"([{"mesh":0},{"mesh":0,"translation":[5,0,0]}])",
         R"([{"nodes":[0,1]}])",
         "",
         {0, 0, 0},
         {6, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The same square is loaded each time, so a difference in the box can come only from the
        // nodes and scenes.
        ASSERT_EQ(loadGltf(square(), c.nodes, c.scenes, c.more), NStatusOk);
        for (int k = 0; k < 3; ++k) {
            // A tolerance is needed because the quarter turn's sine and cosine are rounded
            // decimals, which leave the corners slightly off whole numbers.
            EXPECT_NEAR(mesh().bbox.min[k], c.min[k], 1e-5) << k;
            EXPECT_NEAR(mesh().bbox.max[k], c.max[k], 1e-5) << k;
        }
        // None of these placements mirrors, so the faces must still look up.
        EXPECT_TRUE(allFaceUp());
    }
}

TEST_F(GltfLoading, AMirroringNodeKeepsTheFacesWoundOutwards) {
    // Both transforms have determinant -1. With x negated, the triangle (0,0), (1,0), (1,1)
    // becomes (0,0), (-1,0), (-1,1), whose normal has z = -1. The reader has to swap two of its
    // corners to keep it facing up. One row mirrors by scale and the other by matrix, since a node
    // may give either.
    for (const char* nodes : {R"([{"mesh":0,"scale":[-1,1,1]}])",
                              R"([{"mesh":0,"matrix":[1,0,0,0, 0,-1,0,0, 0,0,1,0, 0,0,0,1]}])"}) {
        SCOPED_TRACE(nodes);
        ASSERT_EQ(loadGltf(square(), nodes), NStatusOk);
        EXPECT_TRUE(allFaceUp());
    }
}

TEST_F(GltfLoading, VertexColoursAndBaseColourFactorsAreTheFilesColoursShownAsSrgb) {
    // COLOR_0 as normalised bytes: red, green, blue, white.
    {
        // Each block has a builder of its own, so accessor numbers start again and nothing of one
        // case reaches the next file.
        Builder b;
        const int position = b.positions(squareCorners());
        // Four bytes for each corner in the order of the positions, so the second group, green,
        // belongs to the corner at (1,0,0).
        const int colour = b.accessor(std::vector<uint8_t>{255, 0, 0, 255, 0, 255, 0, 255, 0, 0,
                                                           255, 255, 255, 255, 255, 255},
                                      UByte, "VEC4", 4, "\"normalized\":true");
        const int indices = b.accessor(std::vector<uint8_t>{0, 1, 2, 0, 2, 3}, UByte, "SCALAR", 6);
        b.mesh("{\"attributes\":{\"POSITION\":" + std::to_string(position) + ",\"COLOR_0\":" +
               std::to_string(colour) + "},\"indices\":" + std::to_string(indices) + "}");
        ASSERT_EQ(loadGltf(b), NStatusOk);
        // Colours held by vertices set fileColours and leave cornerColours empty; colours held by
        // faces, further down, do the reverse.
        EXPECT_TRUE(mesh().fileColours);
        EXPECT_TRUE(mesh().cornerColours.empty());
        std::vector<vcg::Color4b> seen;
        for (const NVertex& v : mesh().vert)
            if (!v.IsD() && v.cP() == vcg::Point3f(1, 0, 0))
                seen.push_back(v.cC());
        // Exactly one vertex may stand at that corner, and the check is fatal because the next
        // line reads the first entry.
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0], vcg::Color4b(0, 255, 0, 255));
    }
    // Linear 0.5 grey as floats is sRGB 188; times a factor of half red.
    {
        Builder b;
        const int position = b.positions(squareCorners());
        // Twelve floats for four corners are three components each, without alpha, so the expected
        // alpha of 255 has to be filled in by the reader.
        const int colour = b.accessor(std::vector<float>(12, 0.5f), Float, "VEC3", 4);
        b.mesh("{\"attributes\":{\"POSITION\":" + std::to_string(position) +
               ",\"COLOR_0\":" + std::to_string(colour) + "},\"material\":0}");
        ASSERT_EQ(
            loadGltf(b, "[{\"mesh\":0}]", "[{\"nodes\":[0]}]",
                     R"("materials":[{"pbrMetallicRoughness":{"baseColorFactor":[1,0,0,1]}}])"),
            NStatusOk);
        ASSERT_TRUE(mesh().fileColours);
        for (const NVertex& v : mesh().vert)
            if (!v.IsD()) {
                // The factor is multiplied in while the colour is linear: 0.5*1 stays 0.5 and
                // 0.5*0 is 0. Then 1.055*0.5^(1/2.4)-0.055 is about 0.7354, and times 255 that
                // rounds to 188. Without the conversion red would be about 128.
                EXPECT_EQ(v.cC(), vcg::Color4b(188, 0, 0, 255));
            }
    }
    // A base colour factor alone colours its primitive's faces; a primitive
    // without a material is white.
    {
        // Both primitives use one position accessor and differ in their indices and material. The
        // two corners on the diagonal thus belong to a blue face and a white one, which a single
        // colour for each vertex could not express.
        Builder b;
        const int position = b.positions(squareCorners());
        const int left = b.accessor(std::vector<uint8_t>{0, 1, 2}, UByte, "SCALAR", 3);
        const int right = b.accessor(std::vector<uint8_t>{0, 2, 3}, UByte, "SCALAR", 3);
        b.mesh("{\"attributes\":{\"POSITION\":" + std::to_string(position) +
               "},\"indices\":" + std::to_string(left) +
               ",\"material\":0},{\"attributes\":{\"POSITION\":" + std::to_string(position) +
               "},\"indices\":" + std::to_string(right) + "}");
        ASSERT_EQ(
            loadGltf(b, "[{\"mesh\":0}]", "[{\"nodes\":[0]}]",
                     R"("materials":[{"pbrMetallicRoughness":{"baseColorFactor":[0,0,1,1]}}])"),
            NStatusOk);
        EXPECT_FALSE(mesh().fileColours);
        // Two faces of three corners make six entries. The size is checked fatally because the
        // loop reads up to entry 5.
        ASSERT_EQ(mesh().cornerColours.size(), 6u);
        // Faces keep the order of their primitives, so entries 0 to 2 are the blue primitive's and
        // 3 to 5 those of the one without a material.
        for (size_t k = 0; k < 3; ++k) {
            EXPECT_EQ(mesh().cornerColours[k], vcg::Color4b(0, 0, 255, 255));
            EXPECT_EQ(mesh().cornerColours[3 + k], vcg::Color4b(255, 255, 255, 255));
        }
    }
    // No colours, no file colours.
    ASSERT_EQ(loadGltf(square()), NStatusOk);
    // White is filled in only beside a coloured primitive. When nothing in the file has a colour,
    // the mesh must say so and not count as a white one.
    EXPECT_FALSE(mesh().hasFileColours());
}

TEST_F(GltfLoading, PointsAloneAreAPointCloudAndLinesAreNotRead) {
    Builder b;
    const int position = b.positions(squareCorners());
    // Mode 0 is points. Nothing else in the file is drawn, so the corners become the mesh itself,
    // with no faces.
    b.mesh("{\"attributes\":{\"POSITION\":" + std::to_string(position) + "},\"mode\":0}");
    ASSERT_EQ(loadGltf(b), NStatusOk);
    EXPECT_EQ(mesh().vn, 4);
    EXPECT_EQ(mesh().fn, 0);

    Builder lines;
    const int at = lines.positions(squareCorners());
    lines.mesh("{\"attributes\":{\"POSITION\":" + std::to_string(at) + "},\"mode\":1}");
    // A file of lines alone is valid glTF, so the load succeeds and leaves an empty mesh; it is
    // not reported as damaged.
    ASSERT_EQ(loadGltf(lines), NStatusOk);
    EXPECT_EQ(mesh().vn, 0);
}

// The status line says what of the file is not drawn: line primitives, and
// the textures of the materials of what is drawn.
TEST_F(GltfLoading, LinesAndTexturesTheFileHoldsAreToldAsNotDrawn) {
    // Material 0 has a base colour texture, 1 a normal texture and 2 none, so the rows below can
    // choose by number. The one texture names no image, and the file must still load.
    const std::string textured = "\"materials\":[{\"pbrMetallicRoughness\":"
                                 "{\"baseColorTexture\":{\"index\":0}}},"
                                 "{\"normalTexture\":{\"index\":0}},{}],"
                                 "\"textures\":[{}]";
    // The modes are glTF's: 0 points, 1 lines, 2 line loop, 3 line strip, 4 triangles. "4 0" is
    // thus triangles with material 0.
    struct Case {
        const char* name;
        std::vector<std::string> primitives; // "mode material" of each, -1 for none
        unsigned undrawn;
    } cases[] = {
        {"triangles alone", {"4 -1"}, 0},
        {"an untextured material", {"4 2"}, 0},
        {"triangles and lines", {"4 -1", "1 -1"}, NUndrawnLines},
        {"a line loop and a line strip", {"4 -1", "2 -1", "3 -1"}, NUndrawnLines},
        {"lines alone", {"1 -1"}, NUndrawnLines},
        {"a base colour texture", {"4 0"}, NUndrawnTextures},
        {"a normal texture", {"4 1"}, NUndrawnTextures},
        {"both", {"4 0", "1 -1"}, NUndrawnLines | NUndrawnTextures},
        // Points beside triangles are not drawn: nor is their texture.
        {"a textured point beside triangles", {"4 -1", "0 0"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Builder b;
        // Every primitive shares these four positions. The indices are made in every case, but
        // only triangles name them; points and lines take the corners in order.
        const int position = b.positions(squareCorners());
        const int indices = b.accessor(std::vector<uint8_t>{0, 1, 2, 0, 2, 3}, UByte, "SCALAR", 6);
        std::string primitives;
        for (const std::string& p : c.primitives) {
            // The mode is what stands before the space and the material what stands after it; -1
            // is read as a negative number and leaves the material member out of the JSON.
            const int mode = std::stoi(p.substr(0, p.find(' ')));
            const int material = std::stoi(p.substr(p.find(' ') + 1));
            primitives += std::string(primitives.empty() ? "" : ",") +
                          "{\"attributes\":{\"POSITION\":" + std::to_string(position) + "}" +
                          (mode == 4 ? ",\"indices\":" + std::to_string(indices) : "") +
                          ",\"mode\":" + std::to_string(mode) +
                          (material >= 0 ? ",\"material\":" + std::to_string(material) : "") + "}";
        }
        b.mesh(primitives);
        ASSERT_EQ(loadGltf(b, "[{\"mesh\":0}]", "[{\"nodes\":[0]}]", textured), NStatusOk);
        // The whole mask is compared, so a flag that is set without cause fails as surely as one
        // that is missing.
        EXPECT_EQ(mesh().undrawn, c.undrawn);
    }
    // A file read after it tells nothing of the one before.
    ASSERT_EQ(loadBytes(binaryStl(cubeTriangles()), "cube.stl"), NStatusOk);
    // The last glTF case left both files' worth of state behind only if the flags are not reset;
    // an STL has neither lines nor textures to tell of.
    EXPECT_EQ(mesh().undrawn, 0u);
}

TEST_F(GltfLoading, BuffersAreReadBesideTheFileAndNowhereElse) {
    const Builder b = square();
    // The buffer is written before the first load, because the glTF holds only its name and the
    // reader must find it on disk.
    writeFile(dir.file("square.bin"), b.bin());
    ASSERT_EQ(loadBytes(b.json("square.bin"), "model.gltf"), NStatusOk);
    EXPECT_EQ(mesh().fn, 2);
    // A folder inside the file's own, and a name with an escaped space.
    ASSERT_EQ(mkdir(dir.file("parts").c_str(), 0700), 0);
    // The file on disk has a real space where the URI has %20, so the name must be unescaped
    // before the file is opened.
    writeFile(dir.file("parts/a square.bin"), b.bin());
    ASSERT_EQ(loadBytes(b.json("parts/a%20square.bin"), "model.gltf"), NStatusOk);
    // Read from another path, the buffers are looked for beside the name.
    writeFile(dir.file("elsewhere.bytes"), b.json("square.bin"));
    // This load calls loadMesh directly, with the path of the bytes and the name they go by as
    // separate arguments. It needs a mesh of its own, since the fixture's helper is not used.
    Nemra named;
    EXPECT_EQ(loadMesh(named, dir.file("elsewhere.bytes").c_str(), dir.file("model.gltf").c_str()),
              NStatusOk);
    EXPECT_EQ(named.fn, 2);

    ASSERT_EQ(mkdir(dir.file("inner").c_str(), 0700), 0);
    const std::vector<std::string> refused = {"missing.bin",
                                              "../" + dir.path().substr(dir.path().rfind('/') + 1) +
                                                  "/square.bin",
                                              "parts/../square.bin",
                                              dir.file("square.bin"),
                                              "file://" + dir.file("square.bin"),
                                              "http://localhost/square.bin",
                                              "parts",
                                              "/dev/zero"};
    // A missing file, a path leading upwards, an absolute path and a URI with a scheme all give
    // the same status, so the result does not tell whether a file exists at a place that is not
    // read.
    for (const std::string& uri : refused) {
        SCOPED_TRACE(uri);
        EXPECT_EQ(loadBytes(b.json(uri), "inner/model.gltf"), NStatusMissingPart);
    }
    // A file named like a buffer that is a device is never read.
    ASSERT_EQ(symlink("/dev/zero", dir.file("zero.bin").c_str()), 0);
    EXPECT_EQ(loadBytes(b.json("zero.bin"), "model.gltf"), NStatusMissingPart);
}

TEST_F(GltfLoading, DamagedAndHostileFilesAreRefusedWithTheirReason) {
    const Builder b = square();
    const std::string good = b.json(b.dataUri());
    // Replaces the first match only. A pattern that is no longer in the JSON fails the test at
    // once, since the unchanged text would be a good file and the row would no longer try its
    // damage. Patterns must therefore follow the builder's exact spelling.
    auto replaced = [&good](const std::string& from, const std::string& to) {
        std::string j = good;
        const size_t at = j.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return at == std::string::npos ? j : j.replace(at, from.size(), to);
    };
    // The rows below cut this by GLB's fixed layout: bytes 0 to 3 are the mark, 4 to 7 the
    // version, 8 to 11 the whole length and 12 to 15 the length of the JSON chunk, all
    // little-endian. A JSON length of 0xfffffff0 also tests the sum: with the 20 bytes before the
    // JSON it wraps to 4 in 32 bits and would seem to fit.
    const std::string glb = Builder::glb(b.json(""), b.bin());
    // A file of one mesh, placed once, and nothing else.
    auto meshOnly = [](const std::string& mesh) {
        // There are no buffers or accessors here, so the only thing wrong in the file is the mesh
        // that was passed in.
        return R"({"asset":{"version":"2.0"},"meshes":[)" + mesh +
               R"(],"nodes":[{"mesh":0}],"scenes":[{"nodes":[0]}]})";
    };
    struct Case {
        const char* name;
        std::string bytes;
        const char* file;
        int status;
    };
    // Sparse positions over no view: as many zeros as the accessor says.
    Builder unindexedHuge;
    // The accessor and the positions come first because the sparse part needs a view for its index
    // and one for its value, views 0 and 1. The raw accessor is then number 2, the one the mesh
    // names. Its 400,000,000 positions of 12 bytes would be 4.8 GB of zeros asked for by a tiny
    // file.
    unindexedHuge.accessor(std::vector<uint32_t>{0}, UInt, "SCALAR", 1);
    unindexedHuge.positions({1, 2, 3});
    unindexedHuge.rawAccessor(
        R"({"componentType":5126,"count":400000000,"type":"VEC3",)"
        R"("sparse":{"count":1,"indices":{"bufferView":0,"componentType":5125},)"
        R"("values":{"bufferView":1}}})");
    unindexedHuge.mesh(R"({"attributes":{"POSITION":2}})");
    // The corners are numbered 0 to 3, so 7 is past the end. It is given as an index, so square()
    // writes it down without looking up the corner.
    Builder badIndex = square(Triangles, squareCorners(), {0, 1, 7}, UShort);
    Builder nan;
    // JSON cannot spell a value that is not a number, so it goes in through the binary buffer, as
    // the x of the third position.
    nan.positions({0, 0, 0, 1, 0, 0, std::numeric_limits<float>::quiet_NaN(), 1, 0});
    nan.mesh(R"({"attributes":{"POSITION":0}})");
    // Some rows rest on sums. The view holds 48 bytes and six short indices follow it with 12;
    // moved on by 16, the view would end at 64. Five positions need 60 bytes of a view of 48. The
    // two nested scales of 1e308 are each finite, but their product is past the range of a double
    // and becomes infinite. The row with the quantity of zeros expects NStatusTooLarge and not
    // NStatusDamaged: its accessor is well formed, only far too big.
    const std::vector<Case> cases = {
        {"not JSON", "{\"asset\":", "a.gltf", NStatusDamaged},
        {"a buffer shorter than it says",
         b.json(b.dataUri(), "[{\"mesh\":0}]", "[{\"nodes\":[0]}]", "", b.bin().size() + 4),
         "a.gltf", NStatusDamaged},
        {"a view past its buffer",
         replaced("\"byteOffset\":0,\"byteLength\":48", "\"byteOffset\":16,\"byteLength\":48"),
         "a.gltf", NStatusDamaged},
        {"an accessor past its view", replaced("\"count\":4,", "\"count\":5,"), "a.gltf",
         NStatusDamaged},
        {"an accessor that is not", replaced("\"POSITION\":0", "\"POSITION\":9"), "a.gltf",
         NStatusDamaged},
        {"positions of two components", replaced("\"VEC3\"", "\"VEC2\""), "a.gltf", NStatusDamaged},
        {"an index past the vertices", badIndex.json(badIndex.dataUri()), "a.gltf", NStatusDamaged},
        {"signed indices", replaced("\"componentType\":5123", "\"componentType\":5122"), "a.gltf",
         NStatusDamaged},
        {"a position not a number", nan.json(nan.dataUri()), "a.gltf", NStatusDamaged},
        {"a node cycle", b.json(b.dataUri(), R"([{"mesh":0,"children":[1]},{"children":[0]}])"),
         "a.gltf", NStatusDamaged},
        {"a node of two parents",
         b.json(b.dataUri(), R"([{"children":[2]},{"children":[2]},{"mesh":0}])",
                R"([{"nodes":[0,1]}])"),
         "a.gltf", NStatusDamaged},
        {"a node that is not", b.json(b.dataUri(), R"([{"mesh":0}])", R"([{"nodes":[3]}])"),
         "a.gltf", NStatusDamaged},
        {"a mesh that is not", b.json(b.dataUri(), R"([{"mesh":4}])"), "a.gltf", NStatusDamaged},
        {"a scale not a number",
         b.json(
             b.dataUri(),
             R"([{"mesh":0,"scale":[1e308,1e308,1e308],"children":[1]},{"mesh":0,"scale":[1e308,1,1]}])"),
         "a.gltf", NStatusDamaged},
        {"a default scene that is not",
         b.json(b.dataUri(), "[{\"mesh\":0}]", "[{\"nodes\":[0]}]", "\"scene\":2"), "a.gltf",
         NStatusDamaged},
        {"a material that is not", replaced("\"mode\":4", "\"mode\":4,\"material\":3"), "a.gltf",
         NStatusDamaged},
        {"zeros more than the file has bytes", unindexedHuge.json(unindexedHuge.dataUri()),
         "a.gltf", NStatusTooLarge},
        // Decoded, its view holds no Draco data (test_gltf_draco.cpp reads
        // what Draco wrote).
        {"a Draco view that is not",
         replaced("\"mode\":4", "\"mode\":4,\"extensions\":{\"KHR_draco_mesh_compression\":{"
                                "\"bufferView\":0,\"attributes\":{\"POSITION\":0}}}"),
         "a.gltf", NStatusDamaged},
        {"an extension required and unknown",
         b.json(b.dataUri(), "[{\"mesh\":0}]", "[{\"nodes\":[0]}]",
                R"("extensionsRequired":["EXT_meshopt_compression"])"),
         "a.gltf", NStatusNotSupported},
        // What the parser passes over in silence would show a part of the
        // file as the whole.
        {"primitives that are not an array",
         meshOnly(R"({"primitives":{"p":{"attributes":{"POSITION":0}}}})"), "a.gltf",
         NStatusDamaged},
        {"a mesh without primitives", meshOnly(R"({"primitives":[]})"), "a.gltf", NStatusDamaged},
        {"a primitive without attributes", meshOnly(R"({"primitives":[{"mode":4}]})"), "a.gltf",
         NStatusDamaged},
        {"a default scene where there are none",
         b.json(b.dataUri(), "[{\"mesh\":0}]", "[]", "\"scene\":0"), "a.gltf", NStatusDamaged},
        {"glTF 1.0", replaced("\"version\":\"2.0\"", "\"version\":\"1.0\""), "a.gltf",
         NStatusNotSupported},
        {"a binary glTF 1.0", glb.substr(0, 4) + std::string("\x01\0\0\0", 4) + glb.substr(8),
         "a.glb", NStatusNotSupported},
        {"a GLB cut short", glb.substr(0, glb.size() - 8), "a.glb", NStatusDamaged},
        {"a GLB whose length is past its end",
         glb.substr(0, 8) + std::string("\xff\xff\xff\x7f", 4) + glb.substr(12), "a.glb",
         NStatusDamaged},
        {"a GLB whose JSON is past its end",
         glb.substr(0, 12) + std::string("\xf0\xff\xff\xff", 4) + glb.substr(16), "a.glb",
         NStatusDamaged},
        {"a GLB header alone", glb.substr(0, 12), "a.glb", NStatusDamaged},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(loadBytes(c.bytes, c.file), c.status);
    }
    // Instances placed far beyond what the file holds.
    std::string nodes = "[";
    // The node list and the scene's list of roots grow together, so each of the 2000 nodes is a
    // root and places the same mesh 0 once.
    std::string roots = "[";
    for (int i = 0; i < 2000; ++i) {
        nodes += std::string(i ? "," : "") + "{\"mesh\":0}";
        roots += std::string(i ? "," : "") + std::to_string(i);
    }
    Builder big;
    // 30,000 floats are 10,000 positions, which is modest alone. Placed 2000 times they become 20
    // million, about 240 MB of coordinates from a buffer of 120,000 bytes. The limit must
    // therefore count what the nodes place and not only what the accessors hold.
    big.positions(std::vector<float>(30000, 1.0f));
    big.mesh(R"({"attributes":{"POSITION":0}})");
    EXPECT_EQ(loadBytes(big.json(big.dataUri(), nodes + "]", "[{\"nodes\":" + roots + "]}]"),
                        "many.gltf"),
              NStatusTooLarge);
}
