// The text of the status line under the view.
#pragma once

#include <string>

#include <vcg/space/box3.h>

#include "scene/NWindow.h"

// "12 faces, 8 vertices, 2 × 2 × 2": the counts and the bounding box's size
// along x, y and z in the file's own units, each to four significant digits
// ("0.92 × 1.516 × 3.244"); "3 points, 1 × 1 × 0" for vertices without
// faces. The counts are grouped as the user's locale groups digits
// ("5,000,000 faces"). An empty mesh is "No mesh". Where the file names its
// unit (fileUnitMillimetres, else 0), the size is followed by its symbol
// ("10 × 20 × 30 in").
std::string meshSummary(int faces, int vertices, const vcg::Box3f& box,
                        double fileUnitMillimetres = 0);
// What the file holds that is not drawn, for the status line ("The file's
// lines and textures are not drawn"), from NUndrawn bits; empty for none.
std::string undrawnNote(unsigned undrawn);
// The summary of what the scene shows, and what of the file it leaves out.
std::string sceneSummary(const NWindow& scene);

// The last part of a path: what the user calls the file.
std::string displayName(const std::string& path);

// "Nemra — model.stl", or "Nemra" without a file.
std::string windowTitleFor(const std::string& path);

// "Nemra — model.stl, as seen 2 Jan 14:03": a version kept in the cache
// folder, of the file at path, seen then (seconds since 1970).
std::string keptVersionTitle(const std::string& path, long long seenAt);
