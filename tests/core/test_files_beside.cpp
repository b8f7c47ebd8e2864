// The files a glTF needs beside it, for whoever keeps a copy of it: the
// buffers it names by a relative path inside its folder, each once, as the
// reader would read them; nothing the reader refuses to read, nothing of the
// other types.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/NFilesBeside.h"
#include "NGltfFixture.h"
#include "TestFiles.h"

namespace {

// A glTF JSON of the buffers' URIs (byte lengths of 4).
std::string withBuffers(const std::vector<std::string>& uris) {
    std::string buffers;
    for (const std::string& uri : uris)
        buffers +=
            std::string(buffers.empty() ? "" : ",") + "{\"byteLength\":4,\"uri\":\"" + uri + "\"}";
    return "{\"asset\":{\"version\":\"2.0\"},\"buffers\":[" + buffers + "]}";
}

} // namespace

TEST(FilesBeside, AGltfNeedsTheBuffersItNamesInsideItsFolder) {
    TempDir dir;
    const std::string data = "data:application/octet-stream;base64,AAAAAA==";
    const struct {
        const char* name;
        std::string bytes;
        std::vector<std::string> beside;
    } cases[] = {
        {"model.gltf",
         withBuffers({"mesh.bin", "parts/a.bin", "mesh.bin", data, "/etc/passwd", "../up.bin",
                      "parts/../../up.bin", "http://host/x.bin", "file:x.bin", "parts//a.bin"}),
         {"mesh.bin", "parts/a.bin"}},
        {"model.glb",
         nemra_gltf::Builder::glb(withBuffers({"more.bin", "../no.bin"}), std::string(4, '\0')),
         {"more.bin"}},
        {"model.GLTF", withBuffers({"upper.bin"}), {"upper.bin"}},
        {"damaged.gltf", "{\"buffers\":[{\"uri\":\"a.bin\"", {}},
        {"notgltf.obj", withBuffers({"mesh.bin"}), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file("bytes");
        writeFile(path, c.bytes);
        EXPECT_EQ(filesReadBeside(path.c_str(), (dir.path() + "/" + c.name).c_str()), c.beside);
    }
}
