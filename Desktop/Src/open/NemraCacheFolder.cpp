/*
 * Names the places inside the cache folder and makes the folders a new copy needs. The numbered
 * copies and the kept versions are both built from the path cacheFolderPath gives, and a step that
 * cannot go on answers with an empty path or a status.
 */
#include "open/NemraCacheFolder.h"

#include <chrono>
#include <cstdio>
#include <random>

#include "base/NStatus.h"
#include "formats/NFilesBeside.h"
#include "PlatformFiles.h"

namespace {

const char* const kCacheFolderName = "NemraCache";
const char* const kKeptFolderName = "kept";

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

std::string keptFolderPath(const std::string& folder) {
    return plat::appendingPathComponent(folder, kKeptFolderName);
}

std::string newKeptCopyPath(const std::string& folder, const std::string& type) {
    const std::string kept = keptFolderPath(folder);
    if (folder.empty() || plat::createDirectory(kept) != NStatusOk)
        return "";
    // Seeded once per process and advanced by each call, so two names made within the same second
    // still differ.
    static std::mt19937_64 random{std::random_device{}()};
    const long long seconds = std::chrono::duration_cast<std::chrono::seconds>(
                                  std::chrono::system_clock::now().time_since_epoch())
                                  .count();
    // At most 20 characters of seconds, a dash, 16 hex digits and the end mark: 38 of the 64.
    char name[64];
    std::snprintf(name, sizeof name, "%lld-%016llx", seconds,
                  static_cast<unsigned long long>(random()));
    const std::string file = std::string(name) + "." + type;
    // Nothing is written at this point, so the name alone decides.
    if (!readsFilesBeside(file.c_str()))
        return plat::appendingPathComponent(kept, file);
    // In a folder of its own, with the files it needs beside it.
    const std::string own = plat::appendingPathComponent(kept, name);
    // The folder takes the version's name without its type; trimCache finds the version inside by
    // that match.
    if (plat::createDirectory(own) != NStatusOk)
        return "";
    return plat::appendingPathComponent(own, file);
}
