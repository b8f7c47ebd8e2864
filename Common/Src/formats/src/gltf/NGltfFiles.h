// The file access tinygltf is given: a buffer outside the glTF file is read
// only from the file's own folder or a folder inside it (no absolute path,
// no "..", never a URL), only from a regular file, and never more than the
// file holds.
#pragma once

#include <string>
#include <vector>

#include <tiny_gltf.h>

// The callbacks for a glTF file whose buffers are looked for in folder (the
// folder of the name the file is known by). The folder object must outlive
// the load.
struct NGltfFolder {
    std::string folder;
    // Set when a buffer the file names could not be found or read.
    bool missing = false;
};
tinygltf::FsCallbacks gltfFileCallbacks(NGltfFolder& folder);

// The buffers a glTF file (its JSON, or a .glb) names by a relative path
// that gltfFileCallbacks would read inside the file's folder, each once, in
// the file's order; none for bytes that are no glTF JSON.
std::vector<std::string> gltfBufferFiles(const unsigned char* bytes, size_t size);
