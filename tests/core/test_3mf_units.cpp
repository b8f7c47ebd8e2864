// A 3MF's own unit: the model's unit attribute is the file's unit, which
// the facts are shown in whatever unit the user chose; a file of another
// type, or a unit 3MF does not name, leaves the choice to the user.
#include <gtest/gtest.h>

#include "base/NStatus.h"
#include "facts/NUnits.h"
#include "formats/NMeshLoad.h"
#include "N3mfTestPackage.h"
#include "TestFiles.h"

TEST(ThreeMfUnits, TheModelsUnitIsTheFilesUnit) {
    TempDir dir;
    const struct {
        const char* attribute;
        double millimetres; // 0: names none
        NUnit shown;        // with centimetres chosen
        const char* size;
    } cases[] = {
        {"unit=\"micron\"", 0.001, NUnitMicron,
         "10 \u00d7 20 \u00d7 30 \u00b5m (0.000393701 \u00d7 0.000787402 \u00d7 0.0011811 in)"},
        {"unit=\"millimeter\"", 1, NUnitMillimetre,
         "10 \u00d7 20 \u00d7 30 mm (0.393701 \u00d7 "
         "0.787402 \u00d7 1.1811 in)"},
        {"unit=\"centimeter\"", 10, NUnitCentimetre, nullptr},
        {"unit=\"inch\"", 25.4, NUnitInch,
         "10 \u00d7 20 \u00d7 30 in (254 \u00d7 508 \u00d7 762 mm)"},
        {"unit=\"foot\"", 304.8, NUnitFoot,
         "10 \u00d7 20 \u00d7 30 ft (3048 \u00d7 6096 \u00d7 9144 mm)"},
        {"unit=\"meter\"", 1000, NUnitMetre, nullptr},
        // 3MF's own default where the model names none.
        {"", 1, NUnitMillimetre, nullptr},
        // Not a unit 3MF has: the user's choice.
        {"unit=\"furlong\"", 0, NUnitCentimetre, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.attribute);
        const std::string path = dir.file("box.3mf");
        modelPackage(path, boxModel(c.attribute, 10, 20, 30));
        Nemra mesh;
        ASSERT_EQ(loadMesh(mesh, path.c_str()), NStatusOk);
        EXPECT_EQ(mesh.fn, 12);
        EXPECT_EQ(mesh.fileUnitMillimetres, c.millimetres);
        EXPECT_EQ(namesUnit(mesh.fileUnitMillimetres), c.millimetres > 0);
        EXPECT_EQ(shownUnit(mesh.fileUnitMillimetres, NUnitCentimetre), c.shown);
        if (c.size) {
            EXPECT_EQ(formatSize(10, 20, 30, c.shown), c.size);
        }
        // Another load forgets it; an exchange carries it.
        Nemra other;
        swapMeshes(mesh, other);
        EXPECT_EQ(other.fileUnitMillimetres, c.millimetres);
        EXPECT_EQ(mesh.fileUnitMillimetres, 0);
        ASSERT_EQ(loadMesh(other, sourcePath("Desktop/Resources/cube.stl").c_str()), NStatusOk);
        EXPECT_EQ(other.fileUnitMillimetres, 0);
    }
}
