/*
 * Keeps the Open Recent menu in step with the stored list, and the cache folder within its bound.
 * A shown file passes through fileShown, which takes the hold, stores the entry, trims the folder
 * and fills the menu, in that order. The menu is also filled at construction, before it shows and
 * after either clearing command. Clicks on entries leave through the two callbacks given to the
 * constructor. The window keeps callbacks that point back to this object, so the destructor has to
 * take them out.
 */
#include "NemraRecentMenu.h"

#include <chrono>
#include <cstdio>
#include <utility>
#include <vector>

#include "base/NPath.h"
#include "base/NPrintable.h"
#include "NemraPreferences.h"
#include "NemraStatusLine.h"
#include "open/NemraCacheBound.h"
#include "open/NemraCacheFolder.h"
#include "PlatformDialogs.h"
#include "PlatformFiles.h"

namespace {

// A title as the menu shows it: "&" marks a key there.
std::string menuText(const std::string& text) {
    std::string out;
    for (const char c : text) {
        out += c;
        if (c == '&')
            out += '&';
    }
    return out;
}

long long nowSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Megabytes of 1,000,000 bytes: 2,500,000 gives "2.5 MB". The bound in trimToBound counts in units
// of 1024 * 1024 instead.
std::string megabytes(long long bytes) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f MB", static_cast<double>(bytes) / 1e6);
    return text;
}

// Entries without a kept version are left out, so no empty path reaches trimCache.
std::vector<std::string> keptPathsOf(const std::vector<NemraRecentEntry>& entries) {
    std::vector<std::string> kept;
    for (const NemraRecentEntry& entry : entries)
        if (!entry.keptPath.empty())
            kept.push_back(entry.keptPath);
    return kept;
}

} // namespace

// Index 0 gives "&1" and index 8 "&9"; index 9 gives "1&0", whose key is 0. A later index would
// repeat that title, but kMaxEntries ends the list at index 9.
std::string recentEntryTitle(size_t index, const NemraRecentEntry& entry, NemraRecentState state) {
    std::string title = index < 9 ? "&" + std::to_string(index + 1) + "  " : "1&0  ";
    title +=
        menuText(displayName(entry.path) + " \u2014 " + printableName(folderOfPath(entry.path)));
    if (state == NemraRecentState::Changed)
        title += " (changed since seen)";
    else if (state == NemraRecentState::Gone)
        title += " (gone)";
    return title;
}

NemraRecentMenu::NemraRecentMenu(plat::Window& window, OpenFile openFile, OpenKept openKept)
    : m_rWindow(window), m_oOpenFile(std::move(openFile)), m_oOpenKept(std::move(openKept)),
      m_oClearCacheItem(window, "clearCacheMenuItem", [this](plat::MenuItem&) { clearCache(); }) {
    // Other viewers change the list and files change on disk, so what was filled earlier may be
    // out of date by the time the menu opens.
    m_rWindow.setMenuAboutToShow(kMenuName, [this] { refill(); });
    refill();
}

NemraRecentMenu::~NemraRecentMenu() {
    // The window outlives the menu's owner: its items must not reach it.
    m_rWindow.setMenuAboutToShow(kMenuName, nullptr);
    m_rWindow.setMenuEntries(kMenuName, {});
}

void NemraRecentMenu::fileShown(const std::string& path, const plat::FileFacts* read,
                                const std::string& keptPath, std::shared_ptr<NFileHold> hold) {
    // The new hold is taken before the trimming below, so the version now shown is already held
    // then, while this object's share in the one before is let go.
    m_oShownHold = std::move(hold);
    NemraRecentEntry entry;
    entry.path = absolutePath(path);
    entry.seenAt = nowSeconds();
    // Without facts, size and modified stay 0, and stateOf compares the file with those.
    if (read) {
        entry.size = read->size;
        entry.modified = read->modified;
    }
    entry.keptPath = keptPath;
    // Stored before trimToBound, which reads the list again for the kept paths it passes on and so
    // finds this one among them.
    NemraRecentFiles::remember(entry);
    trimToBound();
    refill();
}

void NemraRecentMenu::otherShown(std::shared_ptr<NFileHold> hold) {
    m_oShownHold = std::move(hold);
}

// Looks at the disk for each entry on every call. An empty list gives an empty menu, without Clear
// Menu.
void NemraRecentMenu::refill() {
    const std::vector<NemraRecentEntry> entries = NemraRecentFiles::entries();
    std::vector<plat::Window::MenuEntry> items;
    const long long now = nowSeconds();
    for (size_t i = 0; i < entries.size(); ++i) {
        const NemraRecentEntry& entry = entries[i];
        const NemraRecentState state = NemraRecentFiles::stateOf(entry);
        // The callbacks here carry copies of the path or the entry, since the list they come from
        // is gone when this method returns. A file that is gone has its own item disabled, but the
        // item for its kept version below stays enabled.
        items.push_back({recentEntryTitle(i, entry, state), state != NemraRecentState::Gone,
                         [this, path = entry.path] { m_oOpenFile(path); }});
        if (state != NemraRecentState::Unchanged && NemraRecentFiles::hasKeptVersion(entry))
            items.push_back({"      " + menuText(displayName(entry.path)) + " as seen " +
                                 seenTimeText(entry.seenAt, now),
                             true, [this, entry] { m_oOpenKept(entry); }});
    }
    if (!entries.empty()) {
        items.push_back({});
        items.push_back({"Clear Menu", true, [this] {
                             NemraRecentFiles::clear();
                             refill();
                         }});
    }
    m_rWindow.setMenuEntries(kMenuName, items);
}

void NemraRecentMenu::trimToBound() {
    // The preference is in MiB and trimCache is given bytes: 512 becomes 536,870,912.
    const long long bound = preferenceValue(kCacheLimitPreference) * 1024 * 1024;
    trimCache(cacheFolderPath(), bound, keptPathsOf(NemraRecentFiles::entries()));
}

void NemraRecentMenu::clearCache() {
    const std::string folder = cacheFolderPath();
    if (!plat::confirm("Remove every copy in the cache folder?",
                       "The versions that Open Recent offers of files changed or gone since "
                       "go with them. The files themselves stay as they are.",
                       "Clear Cache"))
        return;
    // The bound of -1 is below any size a folder can have, and no kept paths are named, unlike in
    // trimToBound.
    const NemraCacheTrim trim = trimCache(folder, -1, {});
    std::string text = "Cleared the cache folder: removed " + std::to_string(trim.removed) +
                       (trim.removed == 1 ? " copy" : " copies") + " (" +
                       megabytes(trim.bytesBefore - trim.bytesAfter) + ").";
    if (trim.held > 0)
        text += " " + std::to_string(trim.held) +
                (trim.held == 1 ? " copy stays while" : " copies stay while") +
                " a viewer shows or reads it.";
    m_rWindow.setStatusText(text);
    // The list itself is not cleared. Filling the menu again drops the "as seen" items whose
    // copies were removed, as hasKeptVersion no longer finds them.
    refill();
}
