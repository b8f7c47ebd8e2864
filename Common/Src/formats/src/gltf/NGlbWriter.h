// Writing a mesh as binary glTF 2.0 (.glb): the live vertices' positions and
// unit normals, their colours as COLOR_0 where the file gave vertex colours,
// and the live faces as indices, in one primitive; a mesh of face colours is
// written as one primitive per colour, its material's base colour factor the
// colour (glTF has no colour of a face). A mesh without faces is written as
// points. Colours are written linear, as glTF stores them.
#pragma once

#include "formats/NMeshSave.h"
#include "mesh/Nemra.h"

int writeGlb(Nemra& mesh, const char* path, NStlForm form);
