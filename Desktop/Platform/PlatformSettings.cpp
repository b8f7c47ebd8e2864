#include "PlatformSettings.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QSettings>

namespace plat {

namespace {

// The folder is decided by the environment at the first use in the process.
QSettings settings() {
    return QSettings(QSettings::IniFormat, QSettings::UserScope, "Nemra", "Nemra");
}

} // namespace

std::string storedSetting(const std::string& key, const std::string& fallback) {
    const QVariant value = settings().value(QString::fromStdString(key));
    return value.isValid() ? value.toString().toStdString() : fallback;
}

void storeSetting(const std::string& key, const std::string& value) {
    QSettings s = settings();
    s.setValue(QString::fromStdString(key), QString::fromStdString(value));
    s.sync();
}

void updateSetting(const std::string& key, const std::string& fallback,
                   const std::function<std::string(const std::string& stored)>& change) {
    QSettings s = settings();
    // Not the settings' own lock, which writing takes. Its folder is made
    // first, as the first write would make it.
    QDir().mkpath(QFileInfo(s.fileName()).absolutePath());
    QLockFile lock(s.fileName() + ".update.lock");
    const bool locked = lock.lock();
    // Read again under the lock: another process may have changed it.
    s.sync();
    const QVariant value = s.value(QString::fromStdString(key));
    const std::string stored = value.isValid() ? value.toString().toStdString() : fallback;
    s.setValue(QString::fromStdString(key), QString::fromStdString(change(stored)));
    s.sync();
    if (locked)
        lock.unlock();
}

} // namespace plat
