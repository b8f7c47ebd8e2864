// Saving as 3MF: the package the 3MF library reads back holds one mesh
// object of the live vertices and faces, and a failed save keeps the old
// file.
#include <gtest/gtest.h>

#include <Model/COM/NMR_DLLInterfaces.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "N3mfHandle.h"
#include "NObject.h"
#include "NStatus.h"
#include "TestFiles.h"

namespace {

using namespace NMR;

// The vertices and triangles of every mesh object in the package.
bool read3mf(const std::string& path, std::vector<MODELMESHVERTEX>& vertices,
             std::vector<MODELMESHTRIANGLE>& triangles) {
    N3mfHandle model, reader, objects;
    if (lib3mf_createmodel(model.out()) != LIB3MF_OK ||
        lib3mf_model_queryreader(model.get(), "3mf", reader.out()) != LIB3MF_OK ||
        lib3mf_reader_readfromfileutf8(reader.get(), path.c_str()) != LIB3MF_OK ||
        lib3mf_model_getmeshobjects(model.get(), objects.out()) != LIB3MF_OK)
        return false;
    BOOL more = false;
    while (lib3mf_resourceiterator_movenext(objects.get(), &more) == LIB3MF_OK && more) {
        N3mfHandle object;
        DWORD nv = 0, nt = 0, got = 0;
        if (lib3mf_resourceiterator_getcurrent(objects.get(), object.out()) != LIB3MF_OK ||
            lib3mf_meshobject_getvertexcount(object.get(), &nv) != LIB3MF_OK ||
            lib3mf_meshobject_gettrianglecount(object.get(), &nt) != LIB3MF_OK)
            return false;
        vertices.resize(nv);
        triangles.resize(nt);
        if (lib3mf_meshobject_getvertices(object.get(), vertices.data(), nv, &got) != LIB3MF_OK ||
            lib3mf_meshobject_gettriangleindices(object.get(), triangles.data(), nt, &got) !=
                LIB3MF_OK)
            return false;
    }
    return true;
}

} // namespace

TEST(ThreeMfSaving, ThePackageHoldsTheLiveVerticesAndFaces) {
    TempDir dir;
    // The cube as an OBJ of three vertices a facet: the merge leaves 28
    // deleted vertices, which the package must not hold.
    writeFile(dir.file("soup.obj"), objText(cubeTriangles()));
    NObject object;
    ASSERT_EQ(object.load(dir.file("soup.obj").c_str()), NStatusOk);
    ASSERT_EQ(object.save(dir.file("cube.3mf").c_str()), NStatusOk);
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"cube.3mf", "soup.obj"}));

    std::vector<MODELMESHVERTEX> vertices;
    std::vector<MODELMESHTRIANGLE> triangles;
    ASSERT_TRUE(read3mf(dir.file("cube.3mf"), vertices, triangles));
    ASSERT_EQ(vertices.size(), 8u);
    ASSERT_EQ(triangles.size(), 12u);
    // Each triangle has the corners of the mesh's face, in order.
    size_t k = 0;
    for (const NFace& f : object.m_oMesh.face) {
        if (f.IsD())
            continue;
        for (int j = 0; j < 3; ++j) {
            const float* p = vertices[triangles[k].m_nIndices[j]].m_fPosition;
            EXPECT_EQ(vcg::Point3f(p[0], p[1], p[2]), f.cP(j));
        }
        ++k;
    }
}

TEST(ThreeMfSaving, AFailedSaveLeavesNothingBehind) {
    TempDir dir;
    writeFile(dir.file("cube.stl"), binaryStl(cubeTriangles()));
    NObject object;
    ASSERT_EQ(object.load(dir.file("cube.stl").c_str()), NStatusOk);
    EXPECT_EQ(object.save(dir.file("no/such/folder/x.3mf").c_str()), NStatusNoFolder);
    ASSERT_EQ(mkdir(dir.file("folder.3mf").c_str(), 0755), 0);
    EXPECT_EQ(object.save(dir.file("folder.3mf").c_str()), NStatusIsDirectory);
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"cube.stl", "folder.3mf"}));
}
