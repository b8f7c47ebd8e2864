#include "open/NemraCacheBound.h"

#include <algorithm>
#include <map>
#include <set>
#include <utility>

#include "base/NFileHold.h"
#include "open/NemraCacheFolder.h"
#include "PlatformFiles.h"

namespace {

// One file of the folder with all its names there.
struct CachedFile {
    std::vector<std::string> names;
    long long size = 0;
    long long modified = 0;
    bool kept = false;
};

void gather(const std::string& folder,
            std::map<std::pair<unsigned long long, unsigned long long>, CachedFile>& files) {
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

} // namespace

NemraCacheTrim trimCache(const std::string& folder, long long bound,
                         const std::vector<std::string>& keptPaths) {
    NemraCacheTrim trim;
    if (folder.empty())
        return trim;
    std::map<std::pair<unsigned long long, unsigned long long>, CachedFile> byFile;
    gather(folder, byFile);
    gather(keptFolderPath(folder), byFile);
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
            trim.bytesAfter -= file.size;
            ++trim.removed;
        } else {
            ++trim.held;
        }
    }
    return trim;
}
