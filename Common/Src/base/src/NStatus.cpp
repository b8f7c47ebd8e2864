#include "base/NStatus.h"

#include <cerrno>

const char* describeStatus(int status) {
    switch (status) {
    case NStatusOk: return "no error";
    case NStatusNotMeshPath: return "not an STL, OBJ, PLY, OFF or 3MF file";
    case NStatusCantOpen: return "the file cannot be read";
    case NStatusEmptyFile: return "the file is empty";
    case NStatusDamaged: return "the file is damaged or not a mesh";
    case NStatusTooLarge: return "the mesh is too large";
    case NStatusOutOfMemory: return "not enough memory";
    case NStatusEmptyMesh: return "nothing to save";
    case NStatusNoFolder: return "the folder does not exist";
    case NStatusNotWritable: return "the folder is not writable";
    case NStatusDiskFull: return "the disk is full";
    case NStatusIsDirectory: return "a folder has that name";
    case NStatusWriteFailed: return "the file could not be written";
    case NStatusSpecialFile: return "a device or socket has that name";
    default: return "unknown error";
    }
}

NStatus statusFromErrno(int err) {
    switch (err) {
    case ENOENT:
    case ENOTDIR: return NStatusNoFolder;
    case EACCES:
    case EPERM:
    case EROFS: return NStatusNotWritable;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return NStatusDiskFull;
    case EISDIR: return NStatusIsDirectory;
    case ENOMEM: return NStatusOutOfMemory;
    default: return NStatusWriteFailed;
    }
}
