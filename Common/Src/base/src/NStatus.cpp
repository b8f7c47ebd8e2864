/*
 * Maps errno values and stat mode bits to NStatus codes, with separate tables for writing and
 * reading: ENOENT gives NStatusNoFolder for a write but NStatusNoSuchFile for a read.
 */
#include "base/NStatus.h"

#include <sys/stat.h>

#include <cerrno>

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

NStatus statusOfReadErrno(int err) {
    switch (err) {
    case ENOENT:
    case ENOTDIR: return NStatusNoSuchFile;
    case EACCES:
    case EPERM: return NStatusNoReadPermission;
    case EISDIR: return NStatusFileIsFolder;
    case ENOMEM: return NStatusOutOfMemory;
    default: return NStatusCantOpen;
    }
}

NStatus statusOfFileMode(unsigned mode) {
    if (S_ISREG(mode))
        return NStatusOk;
    // A pipe, socket or device is neither file nor folder, so it ends as NStatusNotRegularFile.
    return S_ISDIR(mode) ? NStatusFileIsFolder : NStatusNotRegularFile;
}
