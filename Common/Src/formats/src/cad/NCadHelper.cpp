/*
 * Finds the tessellating program, runs it in a child process and gathers what it writes to
 * descriptor 3. runCadHelper opens the file and a pipe, forks, reads until end of file, deadline
 * or size limit, then collects the child and turns its wait status into an NStatus. One deadline
 * covers both the reading and the wait for the exit. The limits sit in one process-wide object,
 * which each run copies at its start.
 */
#include "cad/NCadHelper.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <thread>

#include "base/NStatus.h"
#include "cad/NCadStream.h"

namespace {

using Clock = std::chrono::steady_clock;

// runCadHelper turns this exit code into NStatusCadMissing, so a helper must not use it for an end
// of its own.
constexpr int kExecFailed = 127;

bool executable(const std::string& path) {
    struct stat st;
    return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
           access(path.c_str(), X_OK) == 0;
}

// A configured path is returned as it stands, so a wrong one shows only when execv fails. The
// other places are tested in turn, and the empty string means that none of them held an
// executable.
std::string helperPath() {
    if (!cadLimits().program.empty())
        return cadLimits().program;
    char self[4096];
    // readlink adds no terminating zero, so the string below is built from the length n.
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n > 0) {
        const std::string program(self, size_t(n));
        const std::string folder = program.substr(0, program.rfind('/') + 1);
        if (executable(folder + "nemra-tessellate"))
            return folder + "nemra-tessellate";
#ifdef NEMRA_HELPERS_FROM_BIN
        // Installed: the programs in bin, their helper in libexec/nemra.
        std::string installed = folder + NEMRA_HELPERS_FROM_BIN + "/nemra-tessellate";
        if (executable(installed))
            return installed;
#endif
    }
#ifdef NEMRA_TESSELLATE_BUILT
    if (executable(NEMRA_TESSELLATE_BUILT))
        return NEMRA_TESSELLATE_BUILT;
#endif
    return "";
}

// A descriptor closed when it goes out of scope.
class Fd {
public:
    explicit Fd(int fd = -1) : m_iFd(fd) {}
    ~Fd() { reset(); }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return m_iFd; }
    void reset() {
        if (m_iFd >= 0)
            close(m_iFd);
        m_iFd = -1;
    }

private:
    int m_iFd;
};

// The child's side, between fork and exec: only calls that are safe there.
[[noreturn]] void becomeHelper(int input, int output, int nowhere, const char* program,
                               char* const argv[], rlim_t bytes, rlim_t cpuSeconds) {
    // The kernel kills the helper if the thread that forked it ends first, so no helper is left
    // running alone.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // The file becomes standard input and the answer goes to 3; output on 1 and 2 lands in
    // /dev/null and cannot mix with the answer.
    if (dup2(input, 0) < 0 || dup2(nowhere, 1) < 0 || dup2(nowhere, 2) < 0 || dup2(output, 3) < 0)
        _exit(kExecFailed);
    // Nothing else of the parent's descriptors goes along.
    syscall(SYS_close_range, 4u, ~0u, 0u);
    const struct rlimit memory = {bytes, bytes};
    // At the soft limit the kernel sends SIGXCPU, which runCadHelper reports as a timeout; the
    // hard limit comes one second later.
    const struct rlimit cpu = {cpuSeconds, cpuSeconds + 1};
    const struct rlimit core = {0, 0};
    setrlimit(RLIMIT_AS, &memory);
    setrlimit(RLIMIT_CPU, &cpu);
    setrlimit(RLIMIT_CORE, &core);
    execv(program, argv);
    // Reached only when execv fails. _exit skips the exit handlers and stdio buffers copied from
    // the parent, which exit would run and flush a second time.
    _exit(kExecFailed);
}

// Waits for the child until the deadline; kills it past it. True with its
// wait status once it ended by itself.
bool reap(pid_t pid, Clock::time_point deadline, int& waitStatus) {
    for (;;) {
        // With WNOHANG the call gives 0 while the child still runs, so the loop looks again every
        // 2 ms.
        const pid_t done = waitpid(pid, &waitStatus, WNOHANG);
        if (done == pid)
            return true;
        if (done < 0 && errno != EINTR)
            return false;
        if (Clock::now() >= deadline) {
            kill(pid, SIGKILL);
            // The killed child must still be waited for, or it would stay as a zombie.
            while (waitpid(pid, &waitStatus, 0) < 0 && errno == EINTR) {
            }
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

} // namespace

NCadLimits& cadLimits() {
    static NCadLimits& limits = *new NCadLimits;
    return limits;
}

std::string cadTimeText() {
    return std::to_string(std::lround(cadLimits().seconds)) + " s";
}

std::string cadMemoryText() {
    // 4 << 30 bytes are 4096 MiB, a multiple of 1024, and give "4 GiB"; 1536 MiB stays "1536 MiB".
    const uint64_t mib = cadLimits().bytes >> 20;
    return mib % 1024 == 0 ? std::to_string(mib / 1024) + " GiB" : std::to_string(mib) + " MiB";
}

int runCadHelper(const char* readPath, const std::vector<std::string>& arguments,
                 std::vector<unsigned char>& answer) {
    answer.clear();
    const NCadLimits limits = cadLimits();
    const std::string program = helperPath();
    if (program.empty())
        return NStatusCadMissing;
    // O_NONBLOCK keeps the open from hanging on a FIFO without a writer, and O_NOCTTY keeps a
    // terminal from becoming the controlling one.
    const Fd input(open(readPath, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (input.get() < 0)
        return statusOfReadErrno(errno);
    // Read in blocking mode by the helper.
    fcntl(input.get(), F_SETFL, fcntl(input.get(), F_GETFL) & ~O_NONBLOCK);
    const Fd nowhere(open("/dev/null", O_RDWR | O_CLOEXEC));
    int ends[2];
    if (nowhere.get() < 0 || pipe2(ends, O_CLOEXEC) != 0)
        return NStatusCantOpen;
    Fd reading(ends[0]), writing(ends[1]);

    // Everything the child needs is made before the fork.
    std::vector<std::string> words{program};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    argv.reserve(words.size() + 1);
    // argv points into the strings of words, so words must not change from here on.
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    // CPU time adds up over threads, so the wall-clock limit is multiplied by the cores: 60 s on 8
    // cores allow 481 s.
    const auto cpuSeconds = rlim_t(std::ceil(limits.seconds)) * cores + 1;

    const auto began = Clock::now();
    const auto deadline = began + std::chrono::duration_cast<Clock::duration>(
                                      std::chrono::duration<double>(limits.seconds));
    const pid_t pid = fork();
    if (pid < 0)
        return NStatusOutOfMemory;
    if (pid == 0)
        becomeHelper(input.get(), writing.get(), nowhere.get(), program.c_str(), argv.data(),
                     rlim_t(limits.bytes), cpuSeconds);
    // While the parent held its own write end, read would never report end of file.
    writing.reset();

    // The answer, until the helper closes its end, the deadline passes or
    // the answer grows past its limit.
    bool timedOut = false, tooLarge = false;
    unsigned char buffer[1 << 16];
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) {
            timedOut = true;
            break;
        }
        struct pollfd p = {reading.get(), POLLIN, 0};
        // The added millisecond makes up for the cast rounding down, so the last wait does not end
        // just short of the deadline.
        const int ready = poll(&p, 1, int(std::min<int64_t>(left.count() + 1, 1000)));
        if (ready < 0 && errno != EINTR)
            break;
        if (ready <= 0)
            continue;
        const ssize_t n = read(reading.get(), buffer, sizeof buffer);
        if (n < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        // End of file or a read error ends the loop; how the child exited then decides the status.
        if (n <= 0)
            break;
        if (answer.size() + size_t(n) > limits.answerBytes) {
            tooLarge = true;
            break;
        }
        answer.insert(answer.end(), buffer, buffer + n);
    }
    // A helper still writing now gets an error or SIGPIPE instead of blocking on a full pipe.
    reading.reset();
    int waitStatus = 0;
    const bool ended = !timedOut && !tooLarge && reap(pid, deadline, waitStatus);
    if (!ended) {
        // reap was skipped in these two cases, so the child is killed and collected here.
        if (timedOut || tooLarge) {
            kill(pid, SIGKILL);
            while (waitpid(pid, &waitStatus, 0) < 0 && errno == EINTR) {
            }
        }
        answer.clear();
        return tooLarge ? NStatusTooLarge : NStatusCadTimedOut;
    }
    if (WIFEXITED(waitStatus) && WEXITSTATUS(waitStatus) == 0)
        return NStatusOk;
    answer.clear();
    if (WIFSIGNALED(waitStatus) && WTERMSIG(waitStatus) == SIGXCPU)
        return NStatusCadTimedOut;
    if (WIFEXITED(waitStatus) && WEXITSTATUS(waitStatus) == kCadExitOutOfMemory)
        return NStatusCadOutOfMemory;
    if (WIFEXITED(waitStatus) && WEXITSTATUS(waitStatus) == kExecFailed)
        return NStatusCadMissing;
    return NStatusCadCrashed;
}
