/*
 * Turns a status number into words for the user: describeStatus gives the bare phrase, and
 * describeLoad joins to it whatever detail came with the status.
 */
#include "formats/NStatusText.h"

#include <string>

#include "base/NStatus.h"
#include "cad/NCadHelper.h"
#include "formats/NFileTypes.h"

// The pointer is to a literal or to a static string, so the caller must not free it. A number with
// no case of its own gives "unknown error", never null.
const char* describeStatus(int status) {
    switch (status) {
    case NStatusOk: return "no error";
    case NStatusNotMeshPath: {
        // Static so that the characters outlive the return; the text is put together once, at the
        // first call that needs it.
        static const std::string text = "not an " + typeNamesText("or") + " file";
        return text.c_str();
    }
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
    case NStatusNotSupported: return "this kind of file is not supported";
    case NStatusNoSuchFile: return "the file does not exist";
    case NStatusFileIsFolder: return "it is a folder, not a file";
    case NStatusNoReadPermission: return "permission to read the file is denied";
    case NStatusNotRegularFile: return "it is a device, pipe or socket, not a file";
    case NStatusMissingPart: return "a file it refers to is missing or cannot be read";
    case NStatusCadTimedOut: {
        static const std::string text = "the CAD reader stopped after " + cadTimeText();
        return text.c_str();
    }
    case NStatusCadOutOfMemory: {
        static const std::string text = "the CAD reader ran out of its " + cadMemoryText();
        return text.c_str();
    }
    case NStatusCadCrashed: return "the CAD reader crashed reading the file";
    case NStatusCadMissing: return "the CAD reader (nemra-tessellate) is not installed";
    default: return "unknown error";
    }
}

std::string describeLoad(int status, const std::string& detail) {
    if (status == NStatusOk)
        return detail;
    // The inner brackets make a std::string first: two plain character pointers cannot be added.
    return detail.empty() ? std::string(describeStatus(status))
                          : describeStatus(status) + (": " + detail);
}
