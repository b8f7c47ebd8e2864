// The shapes of an XCAF document cut into triangles: every part meshed once
// (BRepMesh, its faces on threads side by side) with a chordal deflection
// relative to the size of the whole model, then every instance of it placed
// through the assembly tree, in the colour the file gives its faces, its
// part or its instance.
#pragma once

#include <TDocStd_Document.hxx>

#include "cad/NCadStream.h"
#include "formats/NCadDetail.h"

// NStatusOk with the triangles (colours only where the file gives some), or
// NStatusDamaged when the shapes hold no face that could be meshed.
int meshCadDocument(const Handle(TDocStd_Document) & document, const NCadDetailRow& detail,
                    NCadTriangles& triangles);
