#include "PlatformLocale.h"

#include <QLocale>

namespace plat {

std::string groupedNumber(long long n) {
    // The default locale is the system's unless the program set another.
    return QLocale().toString(static_cast<qlonglong>(n)).toStdString();
}

std::string caseFolded(const std::string& text) {
    const QString decoded = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    // A name that is not UTF-8 would come back changed: it is compared as it is.
    if (decoded.toUtf8() != QByteArray(text.data(), static_cast<qsizetype>(text.size())))
        return text;
    return decoded.toCaseFolded().toUtf8().toStdString();
}

} // namespace plat
