// File ▸ Open Recent, File ▸ Clear Cache… and the cache folder's bound. The
// menu lists the last files opened (NemraRecentFiles), each with its folder;
// one changed or gone since it was seen offers, under it, the version that
// was seen, kept in the cache folder. Clear Menu empties the list. After
// every file shown the cache folder is brought within the Preferences'
// bound (NemraCacheBound.h); Clear Cache, once confirmed, removes every copy
// no viewer holds. The version on screen is held while it is shown.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "base/NFileHold.h"
#include "NemraMenuBinding.h"
#include "NemraRecentFiles.h"
#include "PlatformFiles.h"
#include "PlatformWindow.h"

class NemraRecentMenu {
public:
    using OpenFile = std::function<void(const std::string& path)>;
    using OpenKept = std::function<void(const NemraRecentEntry& entry)>;

    NemraRecentMenu(plat::Window& window, OpenFile openFile, OpenKept openKept);
    ~NemraRecentMenu();
    NemraRecentMenu(const NemraRecentMenu&) = delete;
    NemraRecentMenu& operator=(const NemraRecentMenu&) = delete;

    // A file is shown, read as the facts say (if they were had), its version
    // kept at keptPath (empty: none) under the hold. It goes first in the
    // list, and the cache folder is brought within its bound.
    void fileShown(const std::string& path, const plat::FileFacts* read,
                   const std::string& keptPath, std::shared_ptr<NFileHold> hold);
    // A kept version is shown (or the cube, or bytes from nowhere: a null
    // hold); what was held for the mesh before is let go.
    void otherShown(std::shared_ptr<NFileHold> hold);

    // The menu filled from the list as it is now, and the files as they are.
    void refill();
    // Brings the cache folder within the bound of the Preferences.
    void trimToBound();
    // Asks, then removes every copy no viewer holds; says in the status
    // line what it did.
    void clearCache();

    // The menu's entries, as their titles, for whoever reads it back.
    static constexpr const char* kMenuName = "openRecentMenu";

private:
    plat::Window& m_rWindow;
    OpenFile m_oOpenFile;
    OpenKept m_oOpenKept;
    NemraMenuBinding m_oClearCacheItem;
    // The version of the mesh on screen, held against every viewer's bound.
    std::shared_ptr<NFileHold> m_oShownHold;
};

// "model.stl — /home/me/parts": the title of an entry, its "&" doubled.
std::string recentEntryTitle(size_t index, const NemraRecentEntry& entry, NemraRecentState state);
