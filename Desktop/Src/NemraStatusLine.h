// The text of the status line under the view.
#pragma once

#include <string>

#include "Nemra.h"

// "12 faces, 8 vertices, 2 × 2 × 2": the counts and the bounding box's size
// along x, y and z in the file's own units. An empty mesh is "No mesh".
std::string meshSummary(const Nemra& mesh);

// The last part of a path: what the user calls the file.
std::string displayName(const std::string& path);

// "Nemra — model.stl", or "Nemra" without a file.
std::string windowTitleFor(const std::string& path);
