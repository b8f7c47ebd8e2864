// What `nemra-cli info` prints: the mesh's facts as lines for people, or as
// one JSON object for scripts (its shape is documented in README.md).
#pragma once

#include <string>

#include "facts/NMeshFacts.h"
#include "facts/NUnits.h"

// The report of one file. error is empty after a successful load, else the
// reason it failed (the facts are then those of the empty mesh, which the
// text shows as they are and the JSON gives as null: not known).
// unit is the file's own where fileUnit, else the one given.
std::string infoText(const std::string& file, const std::string& error, const NMeshFacts& facts,
                     NUnit unit, bool fileUnit = false);
std::string infoJson(const std::string& file, const std::string& error, const NMeshFacts& facts,
                     NUnit unit, bool fileUnit = false);
