// Small helpers of the STL and fuzz-regression tests: descriptor counting,
// a stack filled with a chosen byte, a guard that ends a test that hangs.
#pragma once

#include "TestFiles.h"

#include <dirent.h>
#include <signal.h>
#include <unistd.h>

#include <cstddef>

// Leaves the given byte in the stack below the caller, where the next call's
// uninitialised locals will be found.
__attribute__((noinline)) inline void fillStack(unsigned char byte) {
    volatile unsigned char junk[32768];
    for (size_t i = 0; i < sizeof junk; ++i)
        junk[i] = byte;
}

// Ends the test process with a message when the scope takes longer than a
// load of a small file ever could; a hang then fails at once instead of at
// the test runner's time-out.
class HangGuard {
public:
    explicit HangGuard(unsigned seconds = 30) {
        signal(SIGALRM, [](int) {
            const char msg[] = "HangGuard: the load did not end\n";
            (void)!write(2, msg, sizeof msg - 1);
            _exit(3);
        });
        alarm(seconds);
    }
    ~HangGuard() { alarm(0); }
    HangGuard(const HangGuard&) = delete;
    HangGuard& operator=(const HangGuard&) = delete;
};
