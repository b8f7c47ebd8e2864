#include "open/NemraCacheFolder.h"

#include "base/NStatus.h"
#include "PlatformFiles.h"

namespace {

const char* const kCacheFolderName = "NemraCache";

} // namespace

std::string cacheFolderPath() {
    const std::string cache = plat::cacheDirectory();
    return cache.empty() ? "" : plat::appendingPathComponent(cache, kCacheFolderName);
}

int prepareCacheFolder(const std::string& folder) {
    if (folder.empty())
        return NStatusNoFolder;
    if (plat::fileExistsAtPath(folder))
        return NStatusOk;
    return plat::createDirectory(folder);
}

std::string cacheCopyPath(const std::string& folder, long long number, const std::string& type) {
    return plat::appendingPathComponent(folder, std::to_string(number)) + "." + type;
}
