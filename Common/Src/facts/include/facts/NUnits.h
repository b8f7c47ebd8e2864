// The units a user can say a mesh file is in (STL and OBJ carry none), the
// units a file may name as its own (3MF), and lengths, areas and volumes
// written in one with the other measuring system beside: metric units with
// inches, inches with millimetres.
#pragma once

#include <string>

// The first NUnitCount are those a user can choose; a file may name the
// micron and the foot too.
enum NUnit : int {
    NUnitMillimetre,
    NUnitCentimetre,
    NUnitMetre,
    NUnitInch,
    NUnitCount,
    NUnitMicron = NUnitCount,
    NUnitFoot,
    NUnitKnownCount
};

struct NUnitInfo {
    const char* key;    // "mm", "cm", "m", "in": for settings and the command line
    const char* symbol; // as written after a number
    const char* name;   // "Millimetres", ...
    double millimetres; // one unit in millimetres
};

// Millimetres, the 3D-printing convention.
constexpr NUnit kDefaultUnit = NUnitMillimetre;

const NUnitInfo& unitInfo(NUnit unit);
// The unit lengths are shown in: the file's own (the length of its unit in
// millimetres, Nemra::fileUnitMillimetres) where it names a known one, else
// the one chosen.
NUnit shownUnit(double fileUnitMillimetres, NUnit chosen);
// Whether the file names a known unit of its own.
bool namesUnit(double fileUnitMillimetres);
// The unit of the key; false (unit unchanged) for any other text.
bool unitFromKey(const std::string& key, NUnit& unit);

// A number in at most six significant digits, without exponent from 1e-4
// to 1e12, without trailing zeros: "24", "0.0787402", "1000000".
std::string formatNumber(double value);

// The quantity of power 1 (length), 2 (area) or 3 (volume), given in the
// unit, written in it and in the other system:
// "25.4 mm (1 in)", "1 in² (645.16 mm²)".
std::string formatQuantity(double value, NUnit unit, int power = 1);
// The three extents as "2 × 2 × 2 mm (0.0787402 × 0.0787402 × 0.0787402 in)".
std::string formatSize(double w, double h, double d, NUnit unit);
