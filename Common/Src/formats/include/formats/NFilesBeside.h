// The files beside a mesh file that its reader reads with it, for whoever
// keeps a copy of the file (the viewer's kept versions): a copy read
// elsewhere needs them beside it.
#pragma once

#include <string>
#include <vector>

// The files the file at path needs beside it, as paths relative to the
// folder of the name it is known by (name's ending gives the type): for glTF
// (.gltf and .glb), the buffers it names by a relative path inside that
// folder or a folder within it, as the reader looks for them (never an
// absolute path, "..", or a URL; data URIs are inside the file). None for
// the other types, and for a file that cannot be read as glTF JSON.
std::vector<std::string> filesReadBeside(const char* path, const char* name);

// Whether a file known by name may need files beside it (glTF).
bool readsFilesBeside(const char* name);
