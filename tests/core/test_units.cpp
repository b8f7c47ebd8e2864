// Lengths, areas and volumes in the unit the user gave the file, with the
// other measuring system beside.
#include <gtest/gtest.h>

#include "facts/NUnits.h"

TEST(Units, QuantitiesInTheUnitAndTheOtherSystem) {
    struct Case {
        double value;
        NUnit unit;
        int power;
        const char* text;
    };
    // The length factor is raised to the power: 24 mm² is 24 / 25.4² = 0.0372001 in². The 1e6 case
    // must print in full, where a plain %g would give 1e+06.
    const Case cases[] = {
        {25.4, NUnitMillimetre, 1, "25.4 mm (1 in)"},
        {1, NUnitInch, 1, "1 in (25.4 mm)"},
        {2, NUnitCentimetre, 1, "2 cm (0.787402 in)"},
        {1, NUnitMetre, 1, "1 m (39.3701 in)"},
        {24, NUnitMillimetre, 2, "24 mm\u00b2 (0.0372001 in\u00b2)"},
        {1, NUnitInch, 2, "1 in\u00b2 (645.16 mm\u00b2)"},
        {8, NUnitCentimetre, 3, "8 cm\u00b3 (0.48819 in\u00b3)"},
        {1, NUnitInch, 3, "1 in\u00b3 (16387.1 mm\u00b3)"},
        {1e6, NUnitMillimetre, 3, "1000000 mm\u00b3 (61.0237 in\u00b3)"},
        {-8, NUnitMillimetre, 3, "-8 mm\u00b3 (-0.00048819 in\u00b3)"},
        {0, NUnitMetre, 2, "0 m\u00b2 (0 in\u00b2)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(formatQuantity(c.value, c.unit, c.power), c.text) << c.text;
    // Each extent is converted by itself, 2 / 25.4 = 0.0787402, and the unit is written once after
    // the last.
    EXPECT_EQ(formatSize(2, 4, 25.4, NUnitMillimetre),
              "2 \u00d7 4 \u00d7 25.4 mm (0.0787402 \u00d7 0.15748 \u00d7 1 in)");
}

TEST(Units, NumbersKeysAndNames) {
    // Six significant digits round 123456.7 up to 123457.
    EXPECT_EQ(formatNumber(123456.7), "123457");
    EXPECT_EQ(formatNumber(0.5), "0.5");
    EXPECT_EQ(formatNumber(1e-7), "1e-07");
    EXPECT_EQ(formatNumber(3e15), "3e+15");
    EXPECT_EQ(formatNumber(-0.0000001), "-1e-07");

    for (int u = 0; u < NUnitCount; ++u) {
        // Starts at a value the loop never reaches, so a lookup that leaves it unset fails the
        // comparison.
        NUnit back = NUnitCount;
        EXPECT_TRUE(unitFromKey(unitInfo(static_cast<NUnit>(u)).key, back));
        EXPECT_EQ(back, u);
    }
    // Starts at inch, not the default, so a refused key that reset the unit to millimetres would
    // be noticed.
    NUnit unit = NUnitInch;
    EXPECT_FALSE(unitFromKey("ft", unit));
    EXPECT_FALSE(unitFromKey("", unit));
    EXPECT_EQ(unit, NUnitInch);
    EXPECT_EQ(kDefaultUnit, NUnitMillimetre);
    // A value beyond the last unit gives the millimetre entry.
    EXPECT_STREQ(unitInfo(static_cast<NUnit>(99)).key, "mm");
}
