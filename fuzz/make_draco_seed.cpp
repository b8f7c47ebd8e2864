// Writes the Draco seed of the GLB fuzz target (fuzz/corpus/glb/draco-tetrahedron):
// a tetrahedron of four coloured corners, compressed by Debian's Draco as
// KHR_draco_mesh_compression, in a GLB of one primitive. The test
// GltfDraco.TheFuzzSeedReadsAsTheTetrahedronItWasMadeFrom reads it back. Built by hand:
//   g++ -std=c++17 -I tests/support fuzz/make_draco_seed.cpp -ldraco -o /tmp/make_draco_seed
//   /tmp/make_draco_seed fuzz/corpus/glb/draco-tetrahedron
#include <draco/compression/encode.h>
#include <draco/mesh/triangle_soup_mesh_builder.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "NGltfFixture.h"

// Goes from loose triangles to a Draco mesh, to compressed bytes, to the JSON that describes them,
// to one GLB file. Returns 2 for a wrong call and 1 when the mesh, the encoding or the writing
// fails.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUT\n", argv[0]);
        return 2;
    }
    // Corners and their colours; faces wound outwards.
    const float corner[4][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    const float colour[4][4] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 1, 1}};
    // Indices into corner. Face {0, 2, 1} has the edges (0, 1, 0) and (1, 0, 0), whose cross
    // product is (0, 0, -1): away from corner 3.
    const int faces[4][3] = {{0, 2, 1}, {0, 1, 3}, {0, 3, 2}, {1, 2, 3}};
    draco::TriangleSoupMeshBuilder builder;
    builder.Start(4);
    // The numbers returned here pick the attribute again below, for the faces' values and in the
    // finished mesh.
    const int position =
        builder.AddAttribute(draco::GeometryAttribute::POSITION, 3, draco::DT_FLOAT32);
    const int colours = builder.AddAttribute(draco::GeometryAttribute::COLOR, 4, draco::DT_FLOAT32);
    // The builder takes three separate corners per face; Finalize merges equal ones, so the JSON
    // asks the mesh for its point count instead of using the 12 corners given.
    for (int f = 0; f < 4; ++f) {
        const int* c = faces[f];
        builder.SetAttributeValuesForFace(position, draco::FaceIndex(f), corner[c[0]], corner[c[1]],
                                          corner[c[2]]);
        builder.SetAttributeValuesForFace(colours, draco::FaceIndex(f), colour[c[0]], colour[c[1]],
                                          colour[c[2]]);
    }
    std::unique_ptr<draco::Mesh> mesh = builder.Finalize();
    if (!mesh)
        return 1;
    draco::Encoder encoder;
    draco::EncoderBuffer out;
    if (!encoder.EncodeMeshToBuffer(*mesh, &out).ok())
        return 1;
    // The length is passed because compressed bytes may hold zeros.
    const std::string bytes(out.data(), out.size());
    // The extension refers to attributes by Draco's unique ids, which need not equal the indices
    // used above.
    const std::string positionId = std::to_string(mesh->attribute(position)->unique_id());
    const std::string colourId = std::to_string(mesh->attribute(colours)->unique_id());
    // Accessors 0, 1 and 2 are positions, indices and colours; they have no bufferView, as their
    // data comes out of the compressed one. The 12 indices are 4 faces of 3. min and max must
    // follow the corner table.
    const std::string json =
        "{\"asset\":{\"version\":\"2.0\"},"
        "\"extensionsUsed\":[\"KHR_draco_mesh_compression\"],"
        "\"extensionsRequired\":[\"KHR_draco_mesh_compression\"],"
        "\"buffers\":[{\"byteLength\":" +
        std::to_string(bytes.size()) +
        "}],\"bufferViews\":[{\"buffer\":0,\"byteLength\":" + std::to_string(bytes.size()) +
        "}],\"accessors\":[{\"componentType\":5126,\"count\":" +
        std::to_string(mesh->num_points()) +
        ",\"type\":\"VEC3\",\"min\":[0,0,0],\"max\":[1,1,1]},"
        "{\"componentType\":5125,\"count\":12,\"type\":\"SCALAR\"},"
        "{\"componentType\":5126,\"count\":" +
        std::to_string(mesh->num_points()) +
        ",\"type\":\"VEC4\"}],"
        "\"meshes\":[{\"primitives\":[{\"attributes\":{\"POSITION\":0,\"COLOR_0\":2},"
        "\"indices\":1,\"extensions\":{\"KHR_draco_mesh_compression\":{\"bufferView\":0,"
        "\"attributes\":{\"POSITION\":" +
        positionId + ",\"COLOR_0\":" + colourId +
        "}}}}]}],\"nodes\":[{\"mesh\":0}],\"scenes\":[{\"nodes\":[0]}],\"scene\":0}";
    const std::string glb = nemra_gltf::Builder::glb(json, bytes);
    std::ofstream file(argv[1], std::ios::binary);
    file.write(glb.data(), std::streamsize(glb.size()));
    return file.good() ? 0 : 1;
}
