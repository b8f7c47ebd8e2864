// Reload on Change: watches the file the user opened and asks for a reload
// once it has stopped changing, that is when two looks a quiet interval
// apart find it the same, and different from what was last loaded. A file
// that is deleted is said once and waited for; once written again it is
// reloaded.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "PlatformFileWatcher.h"
#include "PlatformTimer.h"

class NemraReloadOnChange {
public:
    static constexpr double kQuietInterval = 0.25;

    using PathAction = std::function<void(const std::string& path)>;
    // reload is asked for a changed file; gone, once, when the file has been
    // deleted (watching goes on).
    NemraReloadOnChange(PathAction reload, PathAction gone);
    ~NemraReloadOnChange();
    NemraReloadOnChange(const NemraReloadOnChange&) = delete;
    NemraReloadOnChange& operator=(const NemraReloadOnChange&) = delete;

    // Watches the path from now on, as it is now; an empty path watches
    // nothing.
    void watch(const std::string& path);
    // Stops watching; watch starts again.
    void stop();
    // Looks at the file at once, as after a change: a file changed while
    // nothing watched is reloaded.
    void check();

    const std::string& path() const { return m_sPath; }
    bool watching() const { return static_cast<bool>(m_oWatcher); }

private:
    void changed();
    void settle();

    PathAction m_oReload;
    PathAction m_oGone;
    bool m_bGoneSaid = false;
    std::string m_sPath;
    std::unique_ptr<plat::FileWatcher> m_oWatcher;
    std::unique_ptr<plat::Timer> m_oSettleTimer;
    plat::FileSignature m_oLoaded;
    plat::FileSignature m_oLastSeen;
};
