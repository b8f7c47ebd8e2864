// The STL, OBJ, PLY, OFF and 3MF writers. Each writes the whole mesh into
// the safe replacement of path (base/NReplaceFile.h): on any failure the file
// at the path stays as it was. The table of file types decides beforehand
// whether the mesh holds anything to write. form is STL's only.
#pragma once

#include "formats/NMeshSave.h"
#include "mesh/Nemra.h"

int writeStl(Nemra& mesh, const char* path, NStlForm form);
int writeObj(Nemra& mesh, const char* path, NStlForm form);
int writePly(Nemra& mesh, const char* path, NStlForm form);
int writeOff(Nemra& mesh, const char* path, NStlForm form);
int write3mfFile(Nemra& mesh, const char* path, NStlForm form);
