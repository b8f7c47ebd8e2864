// A program that leaks when asked (--leak), for the soak's leak check to
// find; --sanitized says whether it was built with AddressSanitizer.
#include <cstdio>
#include <cstring>

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

// Out of line, so that the leak's stack names this program.
__attribute__((noinline)) void leakOnPurpose() {
    static char* volatile lost = nullptr;
    lost = new char[240];
    std::memset(lost, 1, 240);
    lost = nullptr;
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--sanitized") == 0) {
        std::puts(kSanitized ? "yes" : "no");
        return 0;
    }
    if (argc > 1 && std::strcmp(argv[1], "--leak") == 0)
        leakOnPurpose();
    return 0;
}
