#include "PlatformIcon.h"

#include <QApplication>
#include <QIcon>

namespace plat {

bool setApplicationIcon(const std::string& name, const std::string& resourceType) {
    // A theme's icon of SVG alone is of no use without Qt's SVG plugin.
    QIcon icon = QIcon::fromTheme(QString::fromStdString(name));
    if (icon.isNull() || icon.availableSizes().isEmpty())
        icon = QIcon(QString::fromStdString(":/resources/" + name + "." + resourceType));
    if (icon.isNull() || icon.availableSizes().isEmpty())
        return false;
    QApplication::setWindowIcon(icon);
    return true;
}

} // namespace plat
