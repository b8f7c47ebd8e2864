// nemra-cli run through the shell as a user runs it: its exit status and
// what it printed, standard input empty.
#pragma once

#include <string>
#include <vector>

struct CliRun {
    int status; // the exit status; -1 when it did not exit
    std::string out;
    std::string err;
};

CliRun runCli(const std::vector<std::string>& args);
