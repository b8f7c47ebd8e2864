// Writes the benchmark meshes into a folder, skipping those already there:
// cube-turned.stl (12 facets), torus-10k.stl, torus-100k.stl, torus-1m.stl, torus-5m.stl (binary
// STL), torus-1m-ascii.stl, torus-1m.obj and torus-1m-materials.obj (the same torus as a modelling
// tool exports it: a material library, groups, materials, smoothing and normals, beside
// torus-1m-materials.mtl); torus-20m.stl (binary STL, 1 GB) too when it is named after the folder.
#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "NMeshGenerator.h"

namespace {

// The OBJ torus with what a modelling tool writes around its geometry: a
// material library (written beside it), an object, groups that change
// material every 100000 faces, smoothing and a normal after every vertex.
bool writeObjWithMaterials(const std::string& from, const std::string& to,
                           const std::string& library) {
    std::ifstream in(from);
    std::ofstream out(to);
    std::ofstream mtl(to.substr(0, to.rfind('/') + 1) + library);
    mtl << "newmtl skin\nKd 0.8 0.6 0.4\nKs 0.2 0.2 0.2\nNs 32\nd 1\nillum 2\n"
           "newmtl band\nKd 0.2 0.4 0.8\nd 1\nillum 2\n";
    out << "# nemra benchmark torus, with materials\nmtllib " << library << "\no torus\n";
    long faces = 0;
    for (std::string line; std::getline(in, line);) {
        if (line.compare(0, 2, "f ") == 0 && faces++ % 100000 == 0)
            out << "g band" << faces / 100000 << "\nusemtl "
                << (faces / 100000 % 2 ? "band" : "skin") << "\ns 1\n";
        out << line << '\n';
        if (line.compare(0, 2, "v ") == 0)
            out << "vn 0 0 1\n";
    }
    return in.eof() && bool(out) && bool(mtl);
}

} // namespace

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
    const std::string plain = dir + "/torus-1m.obj";
    const std::string materials = dir + "/torus-1m-materials.obj";
    struct stat st;
    if (stat(materials.c_str(), &st) != 0) {
        std::printf("writing %s\n", materials.c_str());
        std::fflush(stdout);
        if (!writeObjWithMaterials(plain, materials, "torus-1m-materials.mtl")) {
            std::fprintf(stderr, "could not write %s\n", materials.c_str());
            return 1;
        }
    }
    return 0;
}
