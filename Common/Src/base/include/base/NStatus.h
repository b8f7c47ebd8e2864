// Results of loading, saving and building the drawing arrays. 0 is success;
// every other value names a reason the shell can put in a message
// (formats/NStatusText.h gives its text).
#pragma once

enum NStatus : int {
    NStatusOk = 0,
    NStatusNotMeshPath, // the path ends in no type the viewer reads
    NStatusCantOpen,    // missing, unreadable, or not a regular file
    NStatusEmptyFile,   // zero bytes
    NStatusDamaged,     // the content is not a well-formed mesh file
    NStatusTooLarge,    // more elements than the mesh can hold
    NStatusOutOfMemory, // an allocation failed
    NStatusEmptyMesh,   // nothing to save: STL without faces, OBJ without vertices
    NStatusNoFolder,    // the target's folder does not exist
    NStatusNotWritable, // no permission, or a read-only file system
    NStatusDiskFull,    // no space left, or a size limit reached
    NStatusIsDirectory, // the target is a folder
    NStatusWriteFailed, // any other failure of writing
    NStatusSpecialFile, // the target is a disk device or a socket, never written over
    NStatusMissingPart, // a file the file refers to (a glTF buffer) is missing or unreadable
    NStatusUnsupported, // the file needs what the viewer does not read (Draco compression)
};

// The status that stands for an errno value from a failed write.
NStatus statusFromErrno(int err);
