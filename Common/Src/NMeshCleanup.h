// The fixed clean-up after every read: bounding box, merge of equal vertices
// with removal of the faces that become degenerate, unit normals.
#pragma once

#include "Nemra.h"

void cleanUpMesh(Nemra& mesh);
