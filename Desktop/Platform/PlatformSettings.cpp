#include "PlatformSettings.h"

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

} // namespace plat
