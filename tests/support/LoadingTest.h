// The fixture of the loading tests of every format: a scratch folder, an
// object, and loads whose outcome the shared checker judges and that may
// leave no descriptor open.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "NLoadOutcome.h"
#include "scene/NObject.h"
#include "TestFiles.h"

class LoadingTest : public ::testing::Test {
protected:
    // Loads the file at path through NObject::load; the mesh left must be one
    // a load may leave, and every descriptor the load opened closed again.
    int loadPath(const std::string& path, const std::string& what) {
        const int before = openDescriptors();
        const int status = object.load(path.c_str());
        EXPECT_EQ(loadOutcomeFault(object.m_oMesh, status), "") << what;
        EXPECT_EQ(openDescriptors(), before) << what;
        return status;
    }

    // Writes the bytes as the folder's file of that name and loads it.
    int loadBytes(const std::string& bytes, const std::string& name) {
        writeFile(dir.file(name), bytes);
        return loadPath(dir.file(name), bytes.substr(0, 200));
    }

    const Nemra& mesh() const { return object.m_oMesh; }

    TempDir dir;
    NObject object;
};
