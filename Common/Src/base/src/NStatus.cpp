#include "base/NStatus.h"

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
