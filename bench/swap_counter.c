/* Preloaded into a viewer by bench/compare's frame benchmark: every
 * glXSwapBuffers the viewer makes is passed on, then its time (CLOCK_REALTIME,
 * nanoseconds, as `date +%s%N` gives) is written as a line to the file named
 * by NEMRA_SWAP_LOG. */
#define _GNU_SOURCE
#include <GL/glx.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

void glXSwapBuffers(Display* display, GLXDrawable drawable) {
    static void (*real)(Display*, GLXDrawable);
    static int log = -2;
    if (!real)
        real = (void (*)(Display*, GLXDrawable))dlsym(RTLD_NEXT, "glXSwapBuffers");
    if (real)
        real(display, drawable);
    if (log == -2) {
        const char* path = getenv("NEMRA_SWAP_LOG");
        log = path ? open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644) : -1;
    }
    if (log < 0)
        return;
    struct timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    char line[32];
    const int n =
        snprintf(line, sizeof line, "%lld\n", (long long)now.tv_sec * 1000000000LL + now.tv_nsec);
    if (write(log, line, (size_t)n) != n) {
        close(log);
        log = -1;
    }
}
