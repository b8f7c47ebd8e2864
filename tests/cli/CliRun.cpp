/*
 * Joins the words into one shell command, sends both output streams to files in a temporary folder
 * and reads them back.
 */
#include "CliRun.h"

#include <sys/wait.h>

#include <cstdlib>

#include "TestFiles.h"

namespace {

std::string quoted(const std::string& s) {
    std::string q = "'";
    // A quote closes the word, adds an escaped quote and reopens it: it's becomes 'it'\''s'.
    for (char c : s)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

} // namespace

CliRun runCli(const std::vector<std::string>& args) {
    TempDir dir;
    std::string cmd = quoted(NEMRA_CLI);
    for (const std::string& a : args)
        cmd += " " + quoted(a);
    cmd += " >" + quoted(dir.file("out")) + " 2>" + quoted(dir.file("err")) + " </dev/null";
    const int raw = std::system(cmd.c_str());
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, readFile(dir.file("out")),
            readFile(dir.file("err"))};
}
