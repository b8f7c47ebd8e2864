// Saving onto a real file system that fails: a tmpfs that is full (no
// blocks, or no inodes for the private folder), and one that is read-only.
// Each failure gives its status, keeps the old file byte for byte and leaves
// nothing beside it. Mounting needs root; elsewhere the tests say why they
// skip (the file-size limit of test_saving.cpp covers the full disk there).
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>

#include <functional>
#include <string>
#include <vector>

#include "base/NStatus.h"
#include "scene/NObject.h"
#include "ScratchFilesystem.h"
#include "TestFiles.h"

namespace {

struct SaveFault {
    const char* name;
    std::string size;
    int inodes;
    // Brings the mounted file system into the fault, after the old files are
    // written.
    std::function<bool(ScratchTmpfs&)> fault;
    int status;
};

} // namespace

TEST(SaveFaults, FullOrReadOnlyFileSystemKeepsTheOldFileAndLeavesNothing) {
    TempDir source;
    writeFile(source.file("cube.stl"), binaryStl(cubeTriangles()));
    NObject object;
    ASSERT_EQ(object.load(source.file("cube.stl").c_str()), NStatusOk);

    const std::vector<SaveFault> faults = {
        {"no space left", "64k", 0, [](ScratchTmpfs& fs) { return fs.fill(); }, NStatusDiskFull},
        // Four old files and the filler use every inode: the private folder
        // beside the target cannot be made.
        {"no inode left", "1m", 6, [](ScratchTmpfs& fs) { return fs.fill(); }, NStatusDiskFull},
        {"read-only", "64k", 0, [](ScratchTmpfs& fs) { return fs.makeReadOnly(); },
         NStatusNotWritable},
    };
    for (const SaveFault& fault : faults) {
        SCOPED_TRACE(fault.name);
        TempDir dir;
        const std::string mountPoint = dir.file("disk");
        ASSERT_EQ(mkdir(mountPoint.c_str(), 0755), 0);
        ScratchTmpfs fs(mountPoint, fault.size, fault.inodes);
        if (!fs.mounted())
            GTEST_SKIP() << fs.whyNot();

        const std::string oldStl = "solid old\nendsolid old\n";
        const std::string oldObj = "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n";
        writeFile(mountPoint + "/model.stl", oldStl);
        writeFile(mountPoint + "/model.obj", oldObj);
        writeFile(mountPoint + "/model.ply", oldObj);
        writeFile(mountPoint + "/model.off", oldObj);
        ASSERT_TRUE(fault.fault(fs));
        const std::vector<std::string> before = folderEntries(mountPoint);

        EXPECT_EQ(object.save((mountPoint + "/model.stl").c_str()), fault.status);
        EXPECT_EQ(object.save((mountPoint + "/model.obj").c_str()), fault.status);
        EXPECT_EQ(object.save((mountPoint + "/new.stl").c_str()), fault.status);
        EXPECT_EQ(object.save((mountPoint + "/new.stl").c_str(), NStlForm::Binary), fault.status);
        EXPECT_EQ(object.save((mountPoint + "/model.ply").c_str()), fault.status);
        EXPECT_EQ(object.save((mountPoint + "/model.off").c_str()), fault.status);
        EXPECT_EQ(object.save((mountPoint + "/model.3mf").c_str()), fault.status);

        EXPECT_EQ(readFile(mountPoint + "/model.stl"), oldStl);
        EXPECT_EQ(readFile(mountPoint + "/model.obj"), oldObj);
        EXPECT_EQ(readFile(mountPoint + "/model.ply"), oldObj);
        EXPECT_EQ(readFile(mountPoint + "/model.off"), oldObj);
        EXPECT_EQ(folderEntries(mountPoint), before);
    }
}

TEST(SaveFaults, ASaveThatFitsAfterSpaceIsFreedSucceeds) {
    TempDir source;
    writeFile(source.file("cube.stl"), binaryStl(cubeTriangles()));
    NObject object;
    ASSERT_EQ(object.load(source.file("cube.stl").c_str()), NStatusOk);

    TempDir dir;
    const std::string mountPoint = dir.file("disk");
    ASSERT_EQ(mkdir(mountPoint.c_str(), 0755), 0);
    ScratchTmpfs fs(mountPoint, "64k");
    if (!fs.mounted())
        GTEST_SKIP() << fs.whyNot();
    ASSERT_TRUE(fs.fill());
    ASSERT_EQ(object.save((mountPoint + "/model.stl").c_str()), NStatusDiskFull);
    // The failed attempt took no space for good: with the filler gone the
    // same save goes through.
    ASSERT_EQ(std::remove((mountPoint + "/.filler").c_str()), 0);
    ASSERT_EQ(object.save((mountPoint + "/model.stl").c_str()), NStatusOk);
    NObject back;
    EXPECT_EQ(back.load((mountPoint + "/model.stl").c_str()), NStatusOk);
    EXPECT_EQ(back.m_oMesh.fn, 12);
}
