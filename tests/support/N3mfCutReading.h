// A 3MF package read twice, once as the viewer reads it and once with
// every model part held whole and its runs of vertices and triangles cut
// into pieces of a few children each (one piece, on the calling thread,
// for a run of a few children): what is read must be the same to the bit,
// and a package refused must be refused for the same reason, said alike.
// Shared by the tests and the 3MF fuzz target.
#pragma once

#include <cstring>
#include <string>

#include "3mf/N3mfModel.h"

inline bool sameUses(const std::vector<N3mfUse>& a, const std::vector<N3mfUse>& b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].objectId != b[i].objectId ||
            std::memcmp(a[i].placement.m, b[i].placement.m, sizeof a[i].placement.m) != 0)
            return false;
    return true;
}

inline bool sameProperties(const N3mfObject& a, const N3mfObject& b) {
    if (a.pid != b.pid || a.pindex != b.pindex || a.properties.size() != b.properties.size())
        return false;
    for (size_t i = 0; i < a.properties.size(); ++i)
        if (a.properties[i].pid != b.properties[i].pid ||
            std::memcmp(a.properties[i].p, b.properties[i].p, sizeof a.properties[i].p) != 0)
            return false;
    return true;
}

inline bool sameColourGroups(const N3mfModel& a, const N3mfModel& b) {
    if (a.colourGroups.size() != b.colourGroups.size())
        return false;
    for (const auto& entry : a.colourGroups) {
        const auto other = b.colourGroups.find(entry.first);
        if (other == b.colourGroups.end() || other->second.size() != entry.second.size())
            return false;
        for (size_t i = 0; i < entry.second.size(); ++i)
            if (entry.second[i].known != other->second[i].known ||
                std::memcmp(entry.second[i].rgba, other->second[i].rgba, 4) != 0)
                return false;
    }
    return true;
}

// "" when both readings agree, else what differs.
inline std::string cutReadingDiffers(const char* path, uint64_t size) {
    N3mfModel plain, cut;
    N3mfTotals plainTotals, cutTotals;
    std::string plainWhy, cutWhy;
    const int plainStatus = read3mfPackage(path, size, plain, plainTotals, N3mfLimits(), &plainWhy);
    N3mfLimits pieces;
    pieces.minWholePart = 0;
    pieces.minCutRun = 1;
    pieces.minCutPiece = 128;
    const int cutStatus = read3mfPackage(path, size, cut, cutTotals, pieces, &cutWhy);
    if (plainStatus != cutStatus)
        return "status " + std::to_string(plainStatus) + " read whole, " +
               std::to_string(cutStatus) + " cut";
    if (plainWhy != cutWhy)
        return "\"" + plainWhy + "\" as the viewer reads it, \"" + cutWhy + "\" cut";
    if (plainTotals.vertices != cutTotals.vertices ||
        plainTotals.triangles != cutTotals.triangles ||
        plainTotals.instances != cutTotals.instances)
        return "the totals differ";
    if (plain.objects.size() != cut.objects.size() || !sameUses(plain.build, cut.build))
        return "the objects or the build differ";
    if (!sameColourGroups(plain, cut))
        return "the colour groups differ";
    for (const auto& entry : plain.objects) {
        const auto other = cut.objects.find(entry.first);
        if (other == cut.objects.end())
            return "object " + std::to_string(entry.first) + " missing when cut";
        const N3mfObject &a = entry.second, &b = other->second;
        if (a.isMesh != b.isMesh || a.positions.size() != b.positions.size() ||
            a.corners != b.corners || !sameUses(a.components, b.components) ||
            !sameProperties(a, b) ||
            (!a.positions.empty() && std::memcmp(a.positions.data(), b.positions.data(),
                                                 a.positions.size() * sizeof(float)) != 0))
            return "object " + std::to_string(entry.first) + " differs when cut";
    }
    return "";
}
