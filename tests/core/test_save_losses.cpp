// A save into a type that cannot keep what the mesh holds still writes the
// file, and says what was not kept, from the table of what each writer keeps.
#include <gtest/gtest.h>

#include <string>

#include "N3mfTestPackage.h"
#include "base/NStatus.h"
#include "formats/NFileTypes.h"
#include "formats/NMeshLoad.h"
#include "formats/NMeshSave.h"
#include "ScratchFilesystem.h"
#include "TestFiles.h"

namespace {

// One triangle with red, green and blue corners, so the colours belong to the vertices and the
// face has none of its own. The counts in the header, 3 vertices and 1 face, must match the lines
// after end_header.
const char kVertexColoured[] = "ply\nformat ascii 1.0\nelement vertex 3\nproperty float x\n"
                               "property float y\nproperty float z\nproperty uchar red\n"
                               "property uchar green\nproperty uchar blue\nelement face 1\n"
                               "property list uchar int vertex_indices\nend_header\n"
                               "0 0 0 255 0 0\n1 0 0 0 255 0\n0 1 0 0 0 255\n3 0 1 2\n";
// One colour a face.
const char kFaceColoured[] = "OFF\n4 2 0\n0 0 0\n1 0 0\n0 1 0\n1 1 0\n"
                             "3 0 1 2 255 0 0\n3 1 3 2 0 0 255\n";
// A triangle and a vertex in no face.
const char kLooseVertex[] = "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 5 5 5\nf 1 2 3\n";

// A 3MF triangle whose corners have colours of their own.
const char kCornerModel[] =
    R"(<?xml version="1.0" encoding="UTF-8"?>
<model unit="millimeter" xmlns="http://schemas.microsoft.com/3dmanufacturing/core/2015/02" xmlns:m="http://schemas.microsoft.com/3dmanufacturing/material/2015/02">
<resources><m:colorgroup id="2"><m:color color="#FF0000"/><m:color color="#00FF00"/></m:colorgroup>
<object id="1" type="model"><mesh><vertices>
<vertex x="0" y="0" z="0"/><vertex x="1" y="0" z="0"/><vertex x="0" y="1" z="0"/>
</vertices><triangles><triangle v1="0" v2="1" v3="2" pid="2" p1="0" p2="1" p3="1"/></triangles></mesh></object>
</resources><build><item objectid="1"/></build></model>)";

} // namespace

TEST(SaveLosses, EachSaveSaysWhatItsTypeCannotKeepAndStillWrites) {
    TempDir dir;
    writeFile(dir.file("vertex.ply"), kVertexColoured);
    writeFile(dir.file("face.off"), kFaceColoured);
    writeFile(dir.file("loose.obj"), kLooseVertex);
    modelPackage(dir.file("corner.3mf"), kCornerModel);
    // The text in unkept is compared whole, so a change to the wording must be made here too; an
    // empty string means that nothing is lost. The same source gives different answers by target:
    // face.off loses its colours in OBJ but not in PLY. Saved as STL, corner.3mf gets the plain
    // message about faces' colours, as there no corner's colour survives.
    const struct {
        const char* source;
        const char* target;
        const char* unkept;
    } cases[] = {
        {"vertex.ply", "out.stl", "not kept in STL: the vertices' colours"},
        {"vertex.ply", "out.obj", ""},
        {"vertex.ply", "out.3mf", ""},
        {"face.off", "out.stl", "not kept in STL: the faces' colours"},
        {"face.off", "out.obj", "not kept in OBJ: the faces' colours"},
        {"face.off", "out.ply", ""},
        {"face.off", "out.glb", ""},
        {"corner.3mf", "out.ply",
         "not kept in PLY: colours that differ across a face (each face keeps its first "
         "corner's)"},
        {"corner.3mf", "out.off",
         "not kept in OFF: colours that differ across a face (each face keeps its first "
         "corner's)"},
        {"corner.3mf", "again.3mf", ""},
        {"corner.3mf", "out.stl", "not kept in STL: the faces' colours"},
        {"loose.obj", "out.stl", "not kept in STL: 1 vertex in no face"},
        {"loose.obj", "out.3mf", "not kept in 3MF: 1 vertex in no face"},
        {"loose.obj", "out.ply", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.source) + " to " + c.target);
        Nemra mesh;
        ASSERT_EQ(loadMesh(mesh, dir.file(c.source).c_str()), NStatusOk);
        const std::string target = dir.file(c.target);
        // Asked before the save, from the mesh and the path alone. Several cases share a target
        // name such as out.stl, so a later save replaces the file of an earlier one.
        EXPECT_EQ(unkeptBySave(mesh, target.c_str()), c.unkept);
        EXPECT_EQ(saveMesh(mesh, target.c_str()), NStatusOk);
        Nemra back;
        EXPECT_EQ(loadMesh(back, target.c_str()), NStatusOk);
        // Faces are compared and vertices are not, because a vertex in no face is one of the
        // losses under test: loose.obj has 4 vertices but 1 face.
        EXPECT_EQ(back.fn, mesh.fn);
    }
}

// The table's promise holds: a type said to keep vertex or face colours
// reads them back from its own file.
TEST(SaveLosses, WhatTheTableSaysIsKeptReadsBack) {
    TempDir dir;
    writeFile(dir.file("vertex.ply"), kVertexColoured);
    writeFile(dir.file("face.off"), kFaceColoured);
    Nemra vertexColoured, faceColoured;
    ASSERT_EQ(loadMesh(vertexColoured, dir.file("vertex.ply").c_str()), NStatusOk);
    ASSERT_EQ(loadMesh(faceColoured, dir.file("face.off").c_str()), NStatusOk);
    // Walks the table itself, so a type added with a writer is tested without a change here.
    for (const NFileType& type : fileTypes()) {
        if (!type.write)
            continue;
        SCOPED_TRACE(type.name);
        // The endings are stored without their dot, and a type that can write needs at least one,
        // as front() on an empty list is undefined.
        const std::string target = dir.file(std::string("out.") + type.endings.front());
        // The flags are bits, and a type may have both, hence two separate tests rather than an
        // else. This asks whether colours came back, not which ones.
        if (type.keeps & NKeepsVertexColours) {
            ASSERT_EQ(saveMesh(vertexColoured, target.c_str()), NStatusOk);
            Nemra back;
            ASSERT_EQ(loadMesh(back, target.c_str()), NStatusOk);
            EXPECT_TRUE(back.hasFileColours());
        }
        // Face colours are read back as corner colours, three for a face, so that list is checked
        // here and not the vertices' colours.
        if (type.keeps & NKeepsFaceColours) {
            ASSERT_EQ(saveMesh(faceColoured, target.c_str()), NStatusOk);
            Nemra back;
            ASSERT_EQ(loadMesh(back, target.c_str()), NStatusOk);
            EXPECT_FALSE(back.cornerColours.empty());
        }
    }
}
