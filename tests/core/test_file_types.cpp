// The table of file types: every row's type opens, saves in each of its
// forms and reads back as the mesh that was saved, and is named wherever the
// types are listed. A row added without a working reader or writer fails
// here.
#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>

#include "TestFiles.h"
#include "base/NStatus.h"
#include "formats/NFileTypes.h"
#include "formats/NMeshLoad.h"
#include "formats/NMeshSave.h"
#include "formats/NStatusText.h"

namespace {

std::string upper(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// A closed box of 8 vertices and 12 faces, read from a binary STL.
void loadBox(const TempDir& dir, Nemra& mesh) {
    writeFile(dir.file("box.stl"), binaryStl(boxTriangles(1, 2, 3)));
    ASSERT_EQ(loadMesh(mesh, dir.file("box.stl").c_str()), NStatusOk);
}

} // namespace

TEST(FileTypes, EveryRowSavesInEachFormAndReadsBackTheSameMesh) {
    const TempDir dir;
    Nemra mesh;
    loadBox(dir, mesh);
    ASSERT_EQ(mesh.fn, 12);
    for (const NSaveOption& option : saveOptions()) {
        for (const char* ending : option.type->endings) {
            SCOPED_TRACE(std::string(option.choice.label) + " ." + ending);
            // The ending in either letter case chooses the row.
            for (const std::string& name : {std::string("a.") + ending, "B." + upper(ending)}) {
                const std::string path = dir.file(name);
                ASSERT_EQ(fileTypeOfPath(path.c_str()), option.type);
                ASSERT_EQ(saveMesh(mesh, path.c_str(), option.choice.form), NStatusOk);
                Nemra back;
                ASSERT_EQ(loadMesh(back, path.c_str()), NStatusOk);
                EXPECT_EQ(back.vn, 8);
                EXPECT_EQ(back.fn, 12);
                EXPECT_EQ(back.bbox.Dim(), mesh.bbox.Dim());
            }
        }
    }
}

TEST(FileTypes, EveryRowIsReadWrittenOrBothAndNamedWhereTypesAreListed) {
    std::set<std::string> endings;
    const std::string unknown = describeStatus(NStatusNotMeshPath);
    for (const NFileType& type : fileTypes()) {
        SCOPED_TRACE(type.name);
        ASSERT_FALSE(type.endings.empty());
        ASSERT_NE(type.read, nullptr);
        EXPECT_EQ(type.write != nullptr, !type.saveChoices.empty());
        EXPECT_NE(std::string(type.mimeType).find('/'), std::string::npos);
        for (const char* ending : type.endings) {
            EXPECT_TRUE(endings.insert(ending).second) << ending << " is in two rows";
            EXPECT_EQ(fileTypeOfEnding(ending), &type);
            EXPECT_EQ(fileTypeOfEnding(upper(ending)), &type);
        }
        EXPECT_NE(unknown.find(type.name), std::string::npos) << unknown;
        EXPECT_NE(readTypesText("or").find(type.name), std::string::npos);
        if (type.write) {
            EXPECT_NE(writtenTypesText("or").find(type.name), std::string::npos);
        }
    }
    EXPECT_EQ(fileTypeOfEnding("dae"), nullptr);
    EXPECT_EQ(fileTypeOfPath("model.dae"), nullptr);
}

TEST(FileTypes, NothingToSaveIsDecidedByTheRowAndLeavesTheTargetAlone) {
    const TempDir dir;
    // The box's vertices alone: a point cloud.
    Nemra points;
    loadBox(dir, points);
    points.face.clear();
    points.fn = 0;
    const Nemra nothing;
    for (const NSaveOption& option : saveOptions()) {
        SCOPED_TRACE(option.choice.label);
        const std::string path = dir.file(std::string("kept.") + option.type->endings.front());
        writeFile(path, "kept");
        EXPECT_EQ(saveMesh(nothing, path.c_str(), option.choice.form), NStatusEmptyMesh);
        const bool needsFaces = option.type->saveNeeds == NSaveNeeds::Faces;
        EXPECT_EQ(saveMesh(points, path.c_str(), option.choice.form),
                  needsFaces ? NStatusEmptyMesh : NStatusOk);
        if (needsFaces) {
            EXPECT_EQ(readFile(path), "kept");
        }
    }
}
