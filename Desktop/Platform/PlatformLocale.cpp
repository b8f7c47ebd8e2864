#include "PlatformLocale.h"

#include <QLocale>

namespace plat {

std::string groupedNumber(long long n) {
    // The default locale is the system's unless the program set another.
    return QLocale().toString(static_cast<qlonglong>(n)).toStdString();
}

} // namespace plat
