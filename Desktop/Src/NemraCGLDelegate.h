// The commands the application delegate sends to the view controller.
#pragma once

#include <string>

#include "PlatformTypes.h"

class NemraCGLDelegate {
public:
    virtual ~NemraCGLDelegate() = default;

    // A render mode by its name: "None", "Box", "Points", "Wire", "Flat" or
    // "Smooth", compared exactly; any other name changes nothing.
    virtual void renderMeshMode(const std::string& name) = 0;
    // Saves the mesh to the path, its type chosen by the path's ending; an
    // STL file binary or ASCII as asked. Returns an NStatus code (0: saved),
    // so that a failure can be shown.
    virtual int saveMeshToPath(const std::string& path, bool binaryStl) = 0;
    // Opens a mesh given as the bytes of a file of the type (the extension
    // without the dot); data is null when the file could not be read. Returns
    // an NStatus code (0: opened).
    virtual int openMeshType(const std::string& type, const plat::Bytes* data) = 0;
    // Whether meshes of the type can be opened.
    virtual bool canOpenMeshType(const std::string& type) = 0;
};
