// Writes the benchmark meshes into a folder, skipping those already there:
// cube-turned.stl (12 facets), torus-10k.stl, torus-100k.stl, torus-1m.stl, torus-5m.stl (binary
// STL), torus-1m-ascii.stl and torus-1m.obj; torus-20m.stl (binary STL, 1 GB) too when it is named
// after the folder.
#include <sys/stat.h>

#include <cstdio>
#include <string>

#include "NMeshGenerator.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <folder> [torus-20m.stl]\n", argv[0]);
        return 2;
    }
    const std::string dir = argv[1];
    mkdir(dir.c_str(), 0755);
    struct Item {
        const char* name;
        long facets;
        NMeshFormat format;
        bool onlyWhenNamed;
    };
    const Item items[] = {
        {"torus-10k.stl", 10000, NMeshFormat::BinaryStl, false},
        {"torus-100k.stl", 100000, NMeshFormat::BinaryStl, false},
        {"torus-1m.stl", 1000000, NMeshFormat::BinaryStl, false},
        {"torus-5m.stl", 5000000, NMeshFormat::BinaryStl, false},
        {"torus-20m.stl", 20000000, NMeshFormat::BinaryStl, true},
        {"torus-1m-ascii.stl", 1000000, NMeshFormat::AsciiStl, false},
        {"torus-1m.obj", 1000000, NMeshFormat::Obj, false},
    };
    const std::string cube = dir + "/cube-turned.stl";
    struct stat cubeStat;
    if (stat(cube.c_str(), &cubeStat) != 0 && !writeTurnedCube(cube)) {
        std::fprintf(stderr, "could not write %s\n", cube.c_str());
        return 1;
    }
    for (const Item& item : items) {
        bool named = false;
        for (int i = 2; i < argc; ++i)
            named = named || item.name == std::string(argv[i]);
        if (item.onlyWhenNamed && !named)
            continue;
        const std::string path = dir + "/" + item.name;
        struct stat st;
        if (stat(path.c_str(), &st) == 0)
            continue;
        std::printf("writing %s\n", path.c_str());
        std::fflush(stdout);
        if (!writeTorus(path, torusForFacets(item.facets), item.format)) {
            std::fprintf(stderr, "could not write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
