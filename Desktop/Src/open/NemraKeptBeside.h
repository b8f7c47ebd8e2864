// The files a kept version needs beside it (a glTF's buffer files): copied
// from beside the file the user opened into the kept version's own folder
// (newKeptCopyPath gives such a type one), at the paths the file names them
// by, so that Open Recent opens the kept version with the mesh it had.
#pragma once

#include <string>

// Copies the files the bytes at bytesPath, known by name (the user's file),
// read beside them, from name's folder to keptPath's, the folders between
// made. NStatusOk when every one was kept (or none is needed), else the
// reason of the first that was not; what was kept stays.
int keepFilesBeside(const std::string& bytesPath, const std::string& name,
                    const std::string& keptPath);
