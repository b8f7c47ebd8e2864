// Results of loading, saving and building the drawing arrays. 0 is success;
// every other value names a reason the shell can put in a message
// (formats/NStatusText.h gives its text).
#pragma once

enum NStatus : int {
    NStatusOk = 0,
    NStatusNotMeshPath,  // the path ends in no type the viewer reads
    NStatusCantOpen,     // unreadable for another reason than those below
    NStatusEmptyFile,    // zero bytes
    NStatusDamaged,      // the content is not a well-formed mesh file
    NStatusTooLarge,     // more elements than the mesh can hold
    NStatusOutOfMemory,  // an allocation failed
    NStatusEmptyMesh,    // nothing to save: STL without faces, OBJ without vertices
    NStatusNoFolder,     // the target's folder does not exist
    NStatusNotWritable,  // no permission, or a read-only file system
    NStatusDiskFull,     // no space left, or a size limit reached
    NStatusIsDirectory,  // the target is a folder
    NStatusWriteFailed,  // any other failure of writing
    NStatusSpecialFile,  // the target is a disk device or a socket, never written over
    NStatusNotSupported, // a well-formed file in a variant of its format the viewer does not read
    NStatusNoSuchFile,   // the file to read does not exist
    NStatusFileIsFolder, // the file to read is a folder
    NStatusNoReadPermission, // the file (or a folder on its way) may not be read
    NStatusNotRegularFile,   // the file to read is a device, a pipe or a socket
    NStatusMissingPart,      // a file the file refers to (a glTF buffer) is missing or unreadable
    NStatusCadTimedOut,      // the STEP and IGES helper ran out of its time
    NStatusCadOutOfMemory,   // the helper ran out of its memory
    NStatusCadCrashed,       // the helper ended without an answer
    NStatusCadMissing,       // the helper (nemra-tessellate) is not installed
};

// The status that stands for an errno value from a failed write.
NStatus statusFromErrno(int err);
// The status that stands for an errno value from a failed open for reading.
NStatus statusOfReadErrno(int err);
// The status of a file to read, opened, from its st_mode: NStatusOk for a
// regular file, else what it is.
NStatus statusOfFileMode(unsigned mode);
