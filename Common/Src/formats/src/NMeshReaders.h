// The STL, OBJ, PLY, OFF, 3MF, glTF and AMF readers. Each checks the file before the library's
// importer sees it, so that no file can make the importer hang, crash or read outside the file, and
// maps the importer's result to an NStatus. On any result but NStatusOk the mesh is left empty.
// detail, where not null, gets what the reader found wrong beyond the status (see
// NReadDetail in NImportedMesh.h); it is left empty after a read that succeeded.
#pragma once

#include <string>

#include "mesh/Nemra.h"

int readStl(Nemra& mesh, const char* path, std::string* detail = nullptr);
// name: where the file's material libraries are looked for (beside it), when
// the file is read at another path (from memory); null for the path itself.
int readObj(Nemra& mesh, const char* path, const char* name = nullptr,
            std::string* detail = nullptr);
int readPly(Nemra& mesh, const char* path, std::string* detail = nullptr);
int readOff(Nemra& mesh, const char* path, std::string* detail = nullptr);
int read3mf(Nemra& mesh, const char* path, std::string* detail = nullptr);
// glTF 2.0, JSON or binary (chosen by the bytes, not the ending); name: the
// folder whose files the buffers may be (a file read from memory has none).
int readGltf(Nemra& mesh, const char* path, const char* name = nullptr,
             std::string* detail = nullptr);
// AMF, plain XML or zipped.
int readAmf(Nemra& mesh, const char* path, std::string* detail = nullptr);
// STEP and IGES, read by the CAD helper in a process of its own
// (cad/NCadReader.cpp). Rows of the table as they are: the name and detail
// are not read.
int readStep(Nemra& mesh, const char* path, const char* name, std::string* detail);
int readIges(Nemra& mesh, const char* path, const char* name, std::string* detail);
