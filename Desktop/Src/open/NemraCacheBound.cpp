#include "open/NemraCacheBound.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <utility>

#include "base/NFileHold.h"
#include "open/NemraCacheFolder.h"
#include "PlatformFiles.h"

namespace {

// One file of the folder with all its names there, and the folder of the
// files a kept version needs beside it, if it has one.
struct CachedFile {
    std::vector<std::string> names;
    long long size = 0;
    long long modified = 0;
    bool kept = false;
    std::string besideFolder;
};

using CachedFiles = std::map<std::pair<unsigned long long, unsigned long long>, CachedFile>;

// The bytes of every plain file in the folder and the folders inside it.
long long bytesInside(const std::string& folder) {
    long long bytes = 0;
    for (const plat::FileFacts& facts : plat::filesInFolder(folder)) {
        const std::string path = plat::appendingPathComponent(folder, facts.name);
        if (facts.folder)
            bytes += bytesInside(path);
        else if (facts.regular)
            bytes += facts.size;
    }
    return bytes;
}

void gather(const std::string& folder, CachedFiles& files) {
    for (const plat::FileFacts& facts : plat::filesInFolder(folder)) {
        // The private folders of writes under way, and anything else not a
        // plain file, are no copies.
        if (!facts.regular || facts.name.empty() || facts.name[0] == '.')
            continue;
        CachedFile& file = files[{facts.device, facts.inode}];
        file.names.push_back(plat::appendingPathComponent(folder, facts.name));
        file.size = facts.size;
        file.modified = std::max(file.modified, facts.modified);
    }
}

// The kept versions in folders of their own (newKeptCopyPath): each folder
// "…/kept/NAME" holds the version "NAME.TYPE" and the files it needs, which
// are counted with it and go with it. A folder whose version is gone is one
// of its own, held by nobody.
void gatherKeptFolders(const std::string& kept, CachedFiles& files) {
    for (const plat::FileFacts& own : plat::filesInFolder(kept)) {
        if (!own.folder || own.name.empty() || own.name[0] == '.')
            continue;
        const std::string folder = plat::appendingPathComponent(kept, own.name);
        const long long inside = bytesInside(folder);
        CachedFile* version = nullptr;
        for (const plat::FileFacts& facts : plat::filesInFolder(folder))
            if (facts.regular && facts.name.rfind(own.name + ".", 0) == 0) {
                version = &files[{facts.device, facts.inode}];
                version->names.push_back(plat::appendingPathComponent(folder, facts.name));
                version->size = facts.size;
                version->modified = std::max(version->modified, facts.modified);
                break;
            }
        if (!version) {
            version = &files[{own.device, own.inode}];
            version->modified = own.modified;
        }
        version->besideFolder = folder;
        version->size = inside;
    }
}

} // namespace

NemraCacheTrim trimCache(const std::string& folder, long long bound,
                         const std::vector<std::string>& keptPaths) {
    NemraCacheTrim trim;
    if (folder.empty())
        return trim;
    CachedFiles byFile;
    gather(folder, byFile);
    gather(keptFolderPath(folder), byFile);
    gatherKeptFolders(keptFolderPath(folder), byFile);
    const std::set<std::string> kept(keptPaths.begin(), keptPaths.end());
    std::vector<CachedFile> files;
    for (auto& [id, file] : byFile) {
        file.kept = std::any_of(file.names.begin(), file.names.end(),
                                [&](const std::string& name) { return kept.count(name) > 0; });
        trim.bytesBefore += file.size;
        files.push_back(std::move(file));
    }
    std::sort(files.begin(), files.end(), [](const CachedFile& a, const CachedFile& b) {
        if (a.kept != b.kept)
            return !a.kept;
        return a.modified < b.modified;
    });
    trim.bytesAfter = trim.bytesBefore;
    for (const CachedFile& file : files) {
        if (trim.bytesAfter <= bound)
            break;
        if (removeUnlessHeld(file.names)) {
            if (!file.besideFolder.empty()) {
                std::error_code ignored;
                std::filesystem::remove_all(file.besideFolder, ignored);
            }
            trim.bytesAfter -= file.size;
            ++trim.removed;
        } else {
            ++trim.held;
        }
    }
    return trim;
}
