/*
 * Reports changes to one file name through Qt's file system watcher, and takes a file's signature
 * with stat. The constructor watches both the file and its folder. A signal from either goes
 * through Impl::changed, which renews the file's watch before it runs the caller's callback.
 */
#include "PlatformFileWatcher.h"

#include <sys/stat.h>

#include <QFileInfo>
#include <QFileSystemWatcher>

namespace plat {

// A failed stat leaves the default signature, so the signatures of two missing files compare
// equal.
FileSignature fileSignature(const std::string& path) {
    FileSignature signature;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return signature;
    signature.exists = true;
    signature.size = static_cast<long long>(st.st_size);
    signature.modifiedNanoseconds =
        static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
    signature.inode = static_cast<unsigned long long>(st.st_ino);
    return signature;
}

struct FileWatcher::Impl {
    QFileSystemWatcher m_oWatcher;
    QString m_sFile;
    std::function<void()> m_oChanged;

    // The system drops a file from the watch when it is removed or renamed
    // over: it is watched again as soon as a file has that name.
    void rewatch() {
        if (!m_oWatcher.files().contains(m_sFile) && QFileInfo::exists(m_sFile))
            m_oWatcher.addPath(m_sFile);
    }
    void changed() {
        rewatch();
        if (m_oChanged)
            m_oChanged();
    }
};

FileWatcher::FileWatcher(const std::string& path, std::function<void()> changed)
    : m_sPath(path), m_oImpl(std::make_unique<Impl>()) {
    const QFileInfo info(QString::fromStdString(path));
    m_oImpl->m_sFile = info.absoluteFilePath();
    m_oImpl->m_oChanged = std::move(changed);
    // The folder is watched too, since a missing file cannot be: its re-creation shows only as a
    // change of the folder.
    m_oImpl->m_oWatcher.addPath(info.absolutePath());
    m_oImpl->rewatch();
    Impl* impl = m_oImpl.get();
    // The watcher is also the context object, so the connections, and the raw pointer they hold,
    // end with Impl.
    QObject::connect(&impl->m_oWatcher, &QFileSystemWatcher::fileChanged, &impl->m_oWatcher,
                     [impl](const QString&) { impl->changed(); });
    QObject::connect(&impl->m_oWatcher, &QFileSystemWatcher::directoryChanged, &impl->m_oWatcher,
                     [impl](const QString&) { impl->changed(); });
}

FileWatcher::~FileWatcher() = default;

} // namespace plat
