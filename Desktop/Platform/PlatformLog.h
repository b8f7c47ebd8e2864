// The application's log: one line on standard error per message.
#pragma once

#include <string>

namespace plat {

// Writes the message as one line (line breaks inside become blanks), in a
// single write so that lines of other threads or processes do not mix in.
void log(const std::string& message);

} // namespace plat
