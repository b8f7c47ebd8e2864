// Open Recent's list: the last files the user opened, newest first, each
// with the version that was seen (kept in the cache folder) and what the file
// was like then, so that a file changed or gone since can offer that version
// beside the current one. The list lives in the settings that every viewer
// of the user shares: every change reads it again and writes it in one step
// (plat::updateSetting), so two viewers lose none of each other's entries.
#pragma once

#include <string>
#include <vector>

struct NemraRecentEntry {
    std::string path; // absolute
    // When it was seen, in seconds since 1970.
    long long seenAt = 0;
    // The file as it was read: its size and last change (nanoseconds).
    long long size = 0;
    long long modified = 0;
    // The kept version in the cache folder; empty when none was kept.
    std::string keptPath;
};

enum class NemraRecentState {
    Unchanged, // as it was seen
    Changed,   // there, but not as it was seen
    Gone,      // no file at the path any more
};

class NemraRecentFiles {
public:
    static constexpr size_t kMaxEntries = 10;

    // The entries stored now, newest first.
    static std::vector<NemraRecentEntry> entries();
    // Puts the entry first, in place of any entry of its path; the oldest
    // beyond kMaxEntries go.
    static void remember(const NemraRecentEntry& entry);
    // Empties the list.
    static void clear();

    // How the file at the entry's path compares, now, with what was seen.
    static NemraRecentState stateOf(const NemraRecentEntry& entry);
    // Whether the entry's kept version is still in the cache folder.
    static bool hasKeptVersion(const NemraRecentEntry& entry);

    // The list as the settings store it, and back: one line an entry, the
    // fields escaped so that any byte of a file name comes back as it was.
    static std::string encode(const std::vector<NemraRecentEntry>& entries);
    static std::vector<NemraRecentEntry> decode(const std::string& text);
};

// When a version was seen, as a menu and a title say it: "2 Jan 14:03" in
// the local time, "2 Jan 2026 14:03" in another year than now's.
std::string seenTimeText(long long seenAt, long long now);

// The path made absolute against the current folder ("." and ".." taken
// out), symbolic links left as they are.
std::string absolutePath(const std::string& path);
