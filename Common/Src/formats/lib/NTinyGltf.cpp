// tinygltf's parser (Debian's libtinygltf-dev, over nlohmann-json3-dev),
// compiled here rather than linked from the library's shared object so that
// it is built without its image decoders and without its own file access
// (the definitions are the target's): the glTF reader gives it the file
// callbacks that keep buffers beside the file, and images are never decoded
// (nothing of a texture is drawn). The parse is then also instrumented with
// the fuzz targets' coverage.
// Its writing code uses streams even without file access of its own.
#include <fstream>

#define TINYGLTF_IMPLEMENTATION
#include <tiny_gltf.h>
