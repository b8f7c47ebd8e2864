/*
 * Writes messages straight to the standard error descriptor, flattened to one line each.
 */
#include "PlatformLog.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace plat {

void log(const std::string& message) {
    std::string line = message;
    std::replace(line.begin(), line.end(), '\n', ' ');
    std::replace(line.begin(), line.end(), '\r', ' ');
    line += '\n';
    const char* p = line.data();
    size_t left = line.size();
    // The loop carries on after partial and interrupted writes; on another failure the rest of the
    // line is dropped.
    while (left > 0) {
        const ssize_t n = write(STDERR_FILENO, p, left);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        p += n;
        left -= static_cast<size_t>(n);
    }
}

} // namespace plat
