// glTF primitives compressed by KHR_draco_mesh_compression: a square and a
// coloured square encoded by Draco's own encoder read as their uncompressed
// twins, and compressed views that lie (out of their buffer, not Draco,
// naming attributes the data lacks) refused as damaged with an empty mesh.
#include <gtest/gtest.h>

#include <draco/compression/encode.h>
#include <draco/mesh/triangle_soup_mesh_builder.h>

#include <string>
#include <vector>

#include "LoadingTest.h"
#include "NGltfFixture.h"
#include "TestFiles.h"
#include "base/NStatus.h"

using namespace nemra_gltf;

namespace {

// The unit square facing +z as two triangles, Draco-encoded; with colours,
// each corner's COLOR_0 red. Gives the position's and colour's unique ids.
std::string encodedSquare(bool colours, int& positionId, int& colourId) {
    // The builder takes loose triangles, so the face count is given to Start first, then the
    // attributes are added, and only then are values set face by face.
    draco::TriangleSoupMeshBuilder builder;
    builder.Start(2);
    // AddAttribute returns the attribute's index in the mesh being built. That is not the number a
    // glTF file uses, which is read from the finished mesh below.
    const int position =
        builder.AddAttribute(draco::GeometryAttribute::POSITION, 3, draco::DT_FLOAT32);
    const int colour =
        colours ? builder.AddAttribute(draco::GeometryAttribute::COLOR, 4, draco::DT_FLOAT32) : -1;
    // Six corners, of which (0,0,0) and (1,1,0) each appear twice: four distinct points, both
    // triangles counter-clockwise seen from +z.
    const float corners[2][3][3] = {{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}},
                                    {{0, 0, 0}, {1, 1, 0}, {0, 1, 0}}};
    const float red[4] = {1, 0, 0, 1};
    for (int f = 0; f < 2; ++f) {
        builder.SetAttributeValuesForFace(position, draco::FaceIndex(f), corners[f][0],
                                          corners[f][1], corners[f][2]);
        if (colours)
            builder.SetAttributeValuesForFace(colour, draco::FaceIndex(f), red, red, red);
    }
    // Finalize joins equal points, so the six corners become the 4 points that the accessors in
    // dracoGlb announce. Red is the same at every corner, so colours do not split a point.
    std::unique_ptr<draco::Mesh> mesh = builder.Finalize();
    // The extension's JSON names attributes by unique id, so these ids, and not the indices, go
    // back to the caller.
    positionId = int(mesh->attribute(position)->unique_id());
    colourId = colours ? int(mesh->attribute(colour)->unique_id()) : -1;
    draco::Encoder encoder;
    draco::EncoderBuffer out;
    // EXPECT and not ASSERT, because a fatal assertion can only stand in a function that returns
    // void.
    EXPECT_TRUE(encoder.EncodeMeshToBuffer(*mesh, &out).ok());
    // The length is passed because the encoded bytes may hold zeros, which would end a plain C
    // string.
    return std::string(out.data(), out.size());
}

// A .glb of the compressed bytes, its extension's JSON as given.
std::string dracoGlb(const std::string& bytes, const std::string& extension,
                     const std::string& attributes, int bufferLength = -1) {
    // Accessor 0 is the positions, 1 the six indices and 2 the colours. None names a buffer view:
    // they only declare type and count, and the values come from the compressed view. Both JSON
    // arguments go in unchecked, so a caller can make them lie. A negative bufferLength stands for
    // the real size of the bytes.
    const std::string json =
        "{\"asset\":{\"version\":\"2.0\"},"
        "\"extensionsUsed\":[\"KHR_draco_mesh_compression\"],"
        "\"extensionsRequired\":[\"KHR_draco_mesh_compression\"],"
        "\"buffers\":[{\"byteLength\":" +
        std::to_string(bufferLength < 0 ? int(bytes.size()) : bufferLength) +
        "}],\"bufferViews\":[{\"buffer\":0,\"byteLength\":" + std::to_string(bytes.size()) +
        "}],\"accessors\":[{\"componentType\":5126,\"count\":4,\"type\":\"VEC3\"},"
        "{\"componentType\":5125,\"count\":6,\"type\":\"SCALAR\"},"
        "{\"componentType\":5126,\"count\":4,\"type\":\"VEC4\"}],"
        "\"meshes\":[{\"primitives\":[{\"attributes\":" +
        attributes + ",\"indices\":1,\"extensions\":{\"KHR_draco_mesh_compression\":" + extension +
        "}}]}],\"nodes\":[{\"mesh\":0}],\"scenes\":[{\"nodes\":[0]}]}";
    return Builder::glb(json, bytes);
}

class GltfDraco : public LoadingTest {};

} // namespace

TEST_F(GltfDraco, ACompressedSquareReadsAsTheSquareWithItsColours) {
    int position = 0, colour = 0;
    const std::string plain = encodedSquare(false, position, colour);
    // Two maps with different numbers meet here: the extension gives POSITION its Draco id, while
    // the primitive's own attributes give it the accessor index 0.
    ASSERT_EQ(loadBytes(dracoGlb(plain,
                                 "{\"bufferView\":0,\"attributes\":{\"POSITION\":" +
                                     std::to_string(position) + "}}",
                                 "{\"POSITION\":0}"),
                        "square.glb"),
              NStatusOk);
    EXPECT_EQ(mesh().fn, 2);
    EXPECT_EQ(mesh().vn, 4);
    EXPECT_FALSE(mesh().hasFileColours());
    // A positive z shows that the corner order survived the encoder and the decoder.
    for (const NFace& f : mesh().face)
        EXPECT_GT(f.cN()[2], 0);

    const std::string coloured = encodedSquare(true, position, colour);
    // COLOR_0 has to stand in both maps, with its Draco id in the extension and accessor 2 in the
    // primitive.
    ASSERT_EQ(loadBytes(dracoGlb(coloured,
                                 "{\"bufferView\":0,\"attributes\":{\"POSITION\":" +
                                     std::to_string(position) +
                                     ",\"COLOR_0\":" + std::to_string(colour) + "}}",
                                 "{\"POSITION\":0,\"COLOR_0\":2}"),
                        "red.glb"),
              NStatusOk);
    EXPECT_EQ(mesh().fn, 2);
    EXPECT_TRUE(mesh().fileColours);
    // Linear 0 and 1 are also sRGB 0 and 255, so the expected bytes do not depend on the colour
    // conversion.
    for (const NVertex& v : mesh().vert)
        EXPECT_EQ(v.cC(), vcg::Color4b(255, 0, 0, 255));
}

TEST_F(GltfDraco, CompressedViewsThatLieAreDamaged) {
    int position = 0, colour = 0;
    const std::string bytes = encodedSquare(false, position, colour);
    const std::string id = std::to_string(position);
    // Every third byte from the ninth on is changed. XOR with a value other than zero alters each
    // byte it touches. The first 8 bytes, with Draco's mark and version, stay as they were, so the
    // data still looks like Draco and the damage has to be met while decoding.
    std::string spoiled = bytes;
    for (size_t i = 8; i < spoiled.size(); i += 3)
        spoiled[i] = char(spoiled[i] ^ 0x5a);
    // The first five rows lie in the extension's JSON over good data; the last three have honest
    // JSON over bad data. In the row cut short, dracoGlb takes the buffer and view lengths from
    // the halved bytes, so glTF's own bounds hold and only the decoder can notice that the end is
    // gone.
    struct Case {
        const char* name;
        std::string glb;
    } cases[] = {
        {"a view past the views",
         dracoGlb(bytes, "{\"bufferView\":7,\"attributes\":{\"POSITION\":" + id + "}}",
                  "{\"POSITION\":0}")},
        {"a negative view",
         dracoGlb(bytes, "{\"bufferView\":-1,\"attributes\":{\"POSITION\":" + id + "}}",
                  "{\"POSITION\":0}")},
        {"no attributes", dracoGlb(bytes, "{\"bufferView\":0}", "{\"POSITION\":0}")},
        {"a position id the data lacks",
         dracoGlb(bytes, "{\"bufferView\":0,\"attributes\":{\"POSITION\":9}}", "{\"POSITION\":0}")},
        {"no position",
         dracoGlb(bytes, "{\"bufferView\":0,\"attributes\":{}}", "{\"POSITION\":0}")},
        {"not Draco", dracoGlb(std::string(bytes.size(), 'x'),
                               "{\"bufferView\":0,\"attributes\":{\"POSITION\":" + id + "}}",
                               "{\"POSITION\":0}")},
        {"cut short", dracoGlb(bytes.substr(0, bytes.size() / 2),
                               "{\"bufferView\":0,\"attributes\":{\"POSITION\":" + id + "}}",
                               "{\"POSITION\":0}")},
        {"spoiled", dracoGlb(spoiled, "{\"bufferView\":0,\"attributes\":{\"POSITION\":" + id + "}}",
                             "{\"POSITION\":0}")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int status = loadBytes(c.glb, "bad.glb");
        EXPECT_NE(status, NStatusOk);
        // No vertices may be left over from a decode that had begun before the refusal.
        EXPECT_EQ(mesh().vn, 0);
    }
}

// The GLB fuzz target's Draco seed (made by fuzz/make_draco_seed.cpp) reads
// as the tetrahedron it was made from: its four corners in their colours,
// its four faces wound outwards.
TEST_F(GltfDraco, TheFuzzSeedReadsAsTheTetrahedronItWasMadeFrom) {
    ASSERT_EQ(loadPath(sourcePath("fuzz/corpus/glb/draco-tetrahedron"), "the seed"), NStatusOk);
    // These counts are fatal on failure because the loops below prove the whole mesh only together
    // with them: four vertices, and each of four different corners found once, leave no room for
    // another vertex.
    ASSERT_EQ(mesh().vn, 4);
    ASSERT_EQ(mesh().fn, 4);
    ASSERT_TRUE(mesh().fileColours);
    const struct {
        vcg::Point3f at;
        vcg::Color4b colour;
    } corners[] = {{{0, 0, 0}, {255, 0, 0, 255}},
                   {{1, 0, 0}, {0, 255, 0, 255}},
                   {{0, 1, 0}, {0, 0, 255, 255}},
                   {{0, 0, 1}, {255, 255, 255, 255}}};
    for (const auto& c : corners) {
        int found = 0;
        for (const NVertex& v : mesh().vert)
            if (v.cP() == c.at) {
                ++found;
                EXPECT_EQ(v.cC(), c.colour) << c.at[0] << " " << c.at[1] << " " << c.at[2];
            }
        // Zero would mean a corner moved or lost, two a corner that was split.
        EXPECT_EQ(found, 1) << c.at[0] << " " << c.at[1] << " " << c.at[2];
    }
    // This is the mean of the four corners, (0+1+0+0)/4 on each axis, and so lies inside the
    // tetrahedron.
    const vcg::Point3f middle(0.25f, 0.25f, 0.25f);
    for (const NFace& f : mesh().face)
        EXPECT_GT(f.cN().dot(f.cV(0)->cP() - middle), 0);
}
