// Names as text for people: a file name may hold any byte but "/" and NUL,
// and a control byte printed as it is would move the terminal's cursor,
// clear its screen or forge a line of output. Messages and text reports
// show such bytes escaped.
#pragma once

#include <string>

// The name with each control byte (below 0x20, and 0x7f) written as \n, \t,
// \r or \xHH, and each backslash as \\; other bytes as they are.
std::string printableName(const std::string& name);
