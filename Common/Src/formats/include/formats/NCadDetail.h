// How finely STEP and IGES shapes are cut into triangles: coarse, normal or
// fine, a chordal deflection relative to the model's size. One table names
// them for the View menu, the command line and the remembered setting.
#pragma once

#include <string>
#include <vector>

enum class NCadDetail { Coarse, Normal, Fine };

struct NCadDetailRow {
    NCadDetail detail;
    const char* name;  // as the command line and the settings spell it: "normal"
    const char* label; // as the View menu shows it: "Normal"
    // The largest distance of a triangle from the surface, as a share of the
    // diagonal of the model's bounding box, and the largest angle between
    // neighbouring triangles' normals (radians).
    double deflection;
    double angle;
};

// Every row, coarse to fine.
const std::vector<NCadDetailRow>& cadDetails();
// The row of a detail; the row named so (exactly), or null.
const NCadDetailRow& cadDetailRow(NCadDetail detail);
const NCadDetailRow* cadDetailNamed(const std::string& name);
// "coarse, normal or fine".
std::string cadDetailNamesText();

// Whether the file at path is read at a detail (a STEP or IGES file).
bool readsCadDetail(const char* path);

// The detail the next STEP or IGES read uses (normal until set); any thread
// may read it while another sets it.
NCadDetail cadDetail();
void setCadDetail(NCadDetail detail);
