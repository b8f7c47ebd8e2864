/*
 * Turns the recent list into lines of text and back, and keeps that text under one key of the
 * stored settings. A change decodes the text that plat::updateSetting hands to its callback, edits
 * the list there and returns it encoded; a plain read only decodes. The checks on an entry look at
 * the disk when they are called and store nothing. No state is held between calls, so two results
 * can differ when the settings or the files changed in between.
 */
#include "NemraRecentFiles.h"

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <sstream>

#include "PlatformFiles.h"
#include "PlatformSettings.h"

namespace {

const char* const kRecentKey = "recentFiles";

// A space, a control byte, "%" and every byte from 0x7f up become "%XX", so a field holds nothing
// that decode would split on: "a b%.stl" becomes "a%20b%25.stl".
std::string escaped(const std::string& field) {
    std::string out;
    for (const char c : field) {
        // Where char is signed, a byte from 0x80 up would be negative and compare as below 0x20,
        // then print as more than two digits.
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte >= 0x7f || c == '%') {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", byte);
            out += hex;
        } else {
            out += c;
        }
    }
    return out;
}

// Undoes escaped. A "%" without two characters after it is copied as it stands, so "50%" stays
// "50%".
std::string unescaped(const std::string& field) {
    std::string out;
    for (size_t i = 0; i < field.size(); ++i) {
        if (field[i] == '%' && i + 2 < field.size()) {
            const std::string hex = field.substr(i + 1, 2);
            char* end = nullptr;
            const long byte = std::strtol(hex.c_str(), &end, 16);
            // strtol stops at the first character that is no hex digit: for "4z" the end is one
            // short, and the "%" is copied as ordinary text.
            if (end == hex.c_str() + 2) {
                out += static_cast<char>(byte);
                i += 2;
                continue;
            }
        }
        out += field[i];
    }
    return out;
}

// Text that is no number, or one too large for long long, counts as 0, so a damaged line cannot
// make decode throw.
long long number(const std::string& text) {
    try {
        return std::stoll(text);
    } catch (...) {
        return 0;
    }
}

} // namespace

std::string NemraRecentFiles::encode(const std::vector<NemraRecentEntry>& entries) {
    std::string text;
    for (const NemraRecentEntry& e : entries)
        text += escaped(e.path) + " " + std::to_string(e.seenAt) + " " + std::to_string(e.size) +
                " " + std::to_string(e.modified) + " " + escaped(e.keptPath) + "\n";
    return text;
}

std::vector<NemraRecentEntry> NemraRecentFiles::decode(const std::string& text) {
    std::vector<NemraRecentEntry> entries;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line) && entries.size() < kMaxEntries) {
        std::istringstream fields(line);
        std::string path, seenAt, size, modified, kept;
        if (!(fields >> path >> seenAt >> size >> modified))
            continue;
        // The kept path comes last because it may be empty: the line then ends after the fourth
        // field, this read fails and kept stays empty, which is no reason to skip the line.
        fields >> kept;
        NemraRecentEntry entry;
        entry.path = unescaped(path);
        entry.seenAt = number(seenAt);
        entry.size = number(size);
        entry.modified = number(modified);
        entry.keptPath = unescaped(kept);
        if (!entry.path.empty())
            entries.push_back(std::move(entry));
    }
    return entries;
}

std::vector<NemraRecentEntry> NemraRecentFiles::entries() {
    return decode(plat::storedSetting(kRecentKey, ""));
}

// Taking out the same path first leaves it in the list once. With ten entries, a new path makes
// eleven and the last goes; a path already third just moves to the front. Paths are compared as
// text, so they must be made absolute before.
void NemraRecentFiles::remember(const NemraRecentEntry& entry) {
    plat::updateSetting(kRecentKey, "", [&entry](const std::string& stored) {
        std::vector<NemraRecentEntry> list = decode(stored);
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [&](const NemraRecentEntry& e) { return e.path == entry.path; }),
                   list.end());
        list.insert(list.begin(), entry);
        if (list.size() > kMaxEntries)
            list.resize(kMaxEntries);
        return encode(list);
    });
}

void NemraRecentFiles::clear() {
    plat::updateSetting(kRecentKey, "", [](const std::string&) { return std::string(); });
}

// Size and time must both match. An entry stored without facts has 0 for both, so an ordinary file
// at its path counts as Changed.
NemraRecentState NemraRecentFiles::stateOf(const NemraRecentEntry& entry) {
    plat::FileFacts facts;
    if (!plat::fileFacts(entry.path, facts))
        return NemraRecentState::Gone;
    return facts.size == entry.size && facts.modified == entry.modified
               ? NemraRecentState::Unchanged
               : NemraRecentState::Changed;
}

bool NemraRecentFiles::hasKeptVersion(const NemraRecentEntry& entry) {
    plat::FileFacts facts;
    return !entry.keptPath.empty() && plat::fileFacts(entry.keptPath, facts) && facts.regular;
}

std::string seenTimeText(long long seenAt, long long now) {
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const std::time_t seen = static_cast<std::time_t>(seenAt);
    const std::time_t then = static_cast<std::time_t>(now);
    std::tm at{};
    std::tm today{};
    // Both times are broken down in local time, so the year is compared as the user's calendar has
    // it. tm_year counts from 1900: 126 is printed as 2026.
    localtime_r(&seen, &at);
    localtime_r(&then, &today);
    char text[64];
    if (at.tm_year == today.tm_year)
        std::snprintf(text, sizeof text, "%d %s %02d:%02d", at.tm_mday, months[at.tm_mon],
                      at.tm_hour, at.tm_min);
    else
        std::snprintf(text, sizeof text, "%d %s %d %02d:%02d", at.tm_mday, months[at.tm_mon],
                      at.tm_year + 1900, at.tm_hour, at.tm_min);
    return text;
}

std::string absolutePath(const std::string& path) {
    if (path.empty())
        return path;
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    // When the path cannot be made absolute it comes back as it was given. lexically_normal works
    // on the text alone: "/a/b/../c" becomes "/a/c".
    return error ? path : absolute.lexically_normal().string();
}
