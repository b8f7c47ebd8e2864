// nemra-cli: render, convert and describe mesh files without a display.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>

#include "base/NStatus.h"
#include "formats/NCadDetail.h"
#include "formats/NStatusText.h"
#include "NCliCommands.h"
#include "NCliOptions.h"

namespace {

int runNamedCommand(const NCliOptions& options) {
    if (const NCadDetailRow* detail = cadDetailNamed(options.cadDetail))
        setCadDetail(detail->detail);
    if (options.command == "render")
        return runRender(options);
    if (options.command == "convert")
        return runConvert(options);
    return runInfo(options);
}

// The loads fail with a status of their own when memory runs out; whatever
// else a command needs memory for fails it the same way, never the program.
int runCommand(const NCliOptions& options) {
    try {
        return runNamedCommand(options);
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "nemra-cli: %s\n", describeStatus(NStatusOutOfMemory));
        return 1;
    }
}

// What the command printed must have reached standard output (a full disk,
// a closed pipe, /dev/full): the buffer is flushed and the stream closed,
// and any failure there is a failure of the command.
int finishOutput(int status) {
    errno = 0;
    const bool flushed = std::fflush(stdout) == 0 && !std::ferror(stdout);
    const int flushError = errno;
    const bool closed = std::fclose(stdout) == 0;
    if (flushed && closed)
        return status;
    const int err = flushed ? errno : flushError;
    std::fprintf(stderr, "nemra-cli: standard output: %s\n",
                 err != 0 ? std::strerror(err) : "write error");
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    NCliOptions options;
    NCliParse parse;
    try {
        parse = parseCliOptions(argc, argv, options);
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "nemra-cli: %s\n", describeStatus(NStatusOutOfMemory));
        return 1;
    }
    if (parse.exitStatus >= 0) {
        std::fputs(parse.err.c_str(), stderr);
        std::fputs(parse.out.c_str(), stdout);
        return parse.exitStatus == 0 ? finishOutput(0) : parse.exitStatus;
    }
    return finishOutput(runCommand(options));
}
