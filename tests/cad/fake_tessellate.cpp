// A stand-in for nemra-tessellate that misbehaves as its input asks, for the
// tests of the helper's limits: "hang" spins until it is stopped, "crash"
// dies of a signal, "exhaust" takes address space until it is refused (then
// exits as the helper does out of memory), "silent" closes its answer and
// keeps running, "lie" answers a stream of counts its bytes do not hold,
// "flood" answers without end.
#include <signal.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

int main() {
    char word[16] = {};
    const ssize_t n = read(0, word, sizeof word - 1);
    const std::string what(word, n > 0 ? size_t(n) : 0);
    if (what.rfind("hang", 0) == 0) {
        for (volatile uint64_t i = 0;; i = i + 1) {
        }
    }
    if (what.rfind("crash", 0) == 0)
        raise(SIGSEGV);
    if (what.rfind("exhaust", 0) == 0) {
        // Never touched, so no memory is used: only address space. Past
        // 64 GiB no limit held it: ends as a helper that answered nothing.
        std::vector<void*> blocks;
        for (int i = 0; i < 256; ++i) {
            void* block = std::malloc(size_t(256) << 20);
            if (!block)
                return 3;
            blocks.push_back(block);
        }
        return 0;
    }
    if (what.rfind("silent", 0) == 0) {
        close(3);
        for (;;)
            pause();
    }
    if (what.rfind("lie", 0) == 0) {
        struct {
            char magic[8];
            uint32_t status, coloured;
            uint64_t vertices, triangles;
        } header = {{'N', 'E', 'M', 'R', 'A', 'C', 'A', 'D'}, 0, 0, 1000000, 1000000};
        return write(3, &header, sizeof header) == ssize_t(sizeof header) ? 0 : 1;
    }
    if (what.rfind("flood", 0) == 0) {
        static char block[1 << 16];
        std::memset(block, 'x', sizeof block);
        while (write(3, block, sizeof block) > 0) {
        }
        return 0;
    }
    return 1;
}
