/*
 * Turns lengths, areas and volumes into text in one unit, followed in brackets by the same
 * quantity in the other system. The formatters convert through the millimetre sizes in kUnits and
 * round with formatNumber(); the lookups match a file's unit or a key against the same table.
 */
#include "facts/NUnits.h"

#include <cmath>
#include <cstdio>

namespace {

// Rows are indexed by NUnit value, so their order must follow the enum.
const NUnitInfo kUnits[NUnitKnownCount] = {
    {"mm", "mm", "Millimetres", 1.0},    {"cm", "cm", "Centimetres", 10.0},
    {"m", "m", "Metres", 1000.0},        {"in", "in", "Inches", 25.4},
    {"um", "\u00b5m", "Microns", 0.001}, {"ft", "ft", "Feet", 304.8},
};

const char* powerSuffix(int power) {
    return power == 2 ? "\u00b2" : power == 3 ? "\u00b3" : "";
}

// Inches beside metric units, millimetres beside inches and feet.
NUnit otherSystem(NUnit unit) {
    return unit == NUnitInch || unit == NUnitFoot ? NUnitMillimetre : NUnitInch;
}

double converted(double value, NUnit from, NUnit to, int power) {
    // The ratio of lengths is raised to the power: 2 cubic inches become 2 * 25.4^3 = 32774.128
    // cubic millimetres.
    return value * std::pow(unitInfo(from).millimetres / unitInfo(to).millimetres, power);
}

std::string withUnit(const std::string& number, NUnit unit, int power) {
    return number + " " + unitInfo(unit).symbol + powerSuffix(power);
}

} // namespace

const NUnitInfo& unitInfo(NUnit unit) {
    return kUnits[unit >= 0 && unit < NUnitKnownCount ? unit : kDefaultUnit];
}

NUnit shownUnit(double fileUnitMillimetres, NUnit chosen) {
    // An exact match wins over chosen: 25.4 gives inches, while 2 leaves chosen.
    for (int u = 0; u < NUnitKnownCount; ++u)
        if (fileUnitMillimetres == kUnits[u].millimetres)
            return static_cast<NUnit>(u);
    return chosen;
}

bool namesUnit(double fileUnitMillimetres) {
    // NUnitKnownCount is no row's index, so getting it back means that nothing matched.
    return shownUnit(fileUnitMillimetres, NUnitKnownCount) != NUnitKnownCount;
}

bool unitFromKey(const std::string& key, NUnit& unit) {
    for (int u = 0; u < NUnitCount; ++u)
        if (key == kUnits[u].key) {
            unit = static_cast<NUnit>(u);
            return true;
        }
    return false;
}

std::string formatNumber(double value) {
    char text[64];
    const double magnitude = std::fabs(value);
    if (value == 0) {
        return "0";
    } else if (!std::isfinite(value) || magnitude < 1e-4 || magnitude >= 1e12) {
        std::snprintf(text, sizeof text, "%.6g", value);
        return text;
    }
    const int leading = static_cast<int>(std::floor(std::log10(magnitude)));
    // Six significant digits: 25.4 has leading 1, so 4 decimals give 25.4000, trimmed below to
    // 25.4. From 100000 up, the whole digits are all kept.
    const int decimals = leading >= 5 ? 0 : 5 - leading;
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    std::string s = text;
    // Without a point the zeros count: 100000 would be cut to 1.
    if (s.find('.') != std::string::npos) {
        s.erase(s.find_last_not_of('0') + 1);
        if (s.back() == '.')
            s.pop_back();
    }
    return s == "-0" ? "0" : s;
}

std::string formatQuantity(double value, NUnit unit, int power) {
    const NUnit other = otherSystem(unit);
    return withUnit(formatNumber(value), unit, power) + " (" +
           withUnit(formatNumber(converted(value, unit, other, power)), other, power) + ")";
}

std::string formatSize(double w, double h, double d, NUnit unit) {
    const NUnit other = otherSystem(unit);
    const auto triple = [](double a, double b, double c) {
        return formatNumber(a) + " \u00d7 " + formatNumber(b) + " \u00d7 " + formatNumber(c);
    };
    // The symbol follows each triple once; 25.4, 50.8 and 76.2 mm show 1, 2 and 3 in the brackets,
    // then in.
    return withUnit(triple(w, h, d), unit, 1) + " (" +
           withUnit(triple(converted(w, unit, other, 1), converted(h, unit, other, 1),
                           converted(d, unit, other, 1)),
                    other, 1) +
           ")";
}
