// The CAD helper (nemra-tessellate) run on one file: started with limits of
// time and memory and no core dump, its answer read from a pipe, and its
// end told apart: a stream, a helper that ran out of time or memory, one
// that crashed, one that is not there. Whatever the helper does, the caller
// gets a status; nothing of it outlives the call.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct NCadLimits {
    double seconds = 60;               // wall-clock time, from the start
    uint64_t bytes = 4ull << 30;       // address space
    uint64_t answerBytes = 2ull << 30; // the most the answer may hold
    // The helper's path; empty: beside the running program, else where the
    // build put it.
    std::string program;
};

// The limits every run takes; the tests set smaller ones and a helper of
// their own.
NCadLimits& cadLimits();

// The limits as the status texts name them: "60 s", "4 GiB".
std::string cadTimeText();
std::string cadMemoryText();

// Runs the helper on the file at readPath with its arguments; NStatusOk with
// the bytes it answered, or NStatusCadTimedOut, NStatusCadOutOfMemory,
// NStatusCadCrashed, NStatusCadMissing, NStatusTooLarge (an answer past its
// limit), or the status of a file that cannot be opened.
int runCadHelper(const char* readPath, const std::vector<std::string>& arguments,
                 std::vector<unsigned char>& answer);
