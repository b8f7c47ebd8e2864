/*
 * Copies each file that filesReadBeside lists from the user's folder to the same relative place
 * beside the kept version. A file that fails does not stop the ones after it.
 */
#include "open/NemraKeptBeside.h"

#include "base/NMemoryFile.h"
#include "base/NPath.h"
#include "base/NStatus.h"
#include "formats/NFilesBeside.h"
#include "PlatformFiles.h"

int keepFilesBeside(const std::string& bytesPath, const std::string& name,
                    const std::string& keptPath) {
    const std::string from = folderOfPath(name);
    const std::string to = folderOfPath(keptPath);
    int first = NStatusOk;
    for (const std::string& relative : filesReadBeside(bytesPath.c_str(), name.c_str())) {
        // The folders between, each made as the cache folder's are; the
        // names are relative and hold no "..".
        int status = NStatusOk;
        // For "a/b/c.bin" this makes "a", then "a/b"; a name without a slash makes none. The first
        // failure ends the loop and skips this file's copy.
        for (size_t slash = relative.find('/'); slash != std::string::npos && status == NStatusOk;
             slash = relative.find('/', slash + 1))
            status =
                plat::createDirectory(plat::appendingPathComponent(to, relative.substr(0, slash)));
        NMemoryFile bytes;
        if (status == NStatusOk &&
            !bytes.holdFile(plat::appendingPathComponent(from, relative).c_str(), status))
            status = NStatusCantOpen;
        // An empty file is copied too, and the copy's status then replaces NStatusEmptyFile.
        if (status == NStatusOk || status == NStatusEmptyFile)
            status = bytes.copyTo(plat::appendingPathComponent(to, relative).c_str());
        if (status != NStatusOk && first == NStatusOk)
            first = status;
    }
    return first;
}
