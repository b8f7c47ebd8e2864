// Times whole programs the way a user meets them, for bench/compare.
//
//   nemra_first_frame capture OUT.rgb SETTLE_SECONDS -- CMD ARGS...
//       runs CMD on $DISPLAY, waits until the screen has settled, saves the
//       screen's pixels as the picture CMD ends up showing, then ends CMD.
//   nemra_first_frame measure REF.rgb TIMEOUT_SECONDS -- CMD ARGS...
//       runs CMD and grabs the screen until it shows the REF picture; prints
//       "seconds peak_MiB", then ends CMD. The peak is the larger of the
//       peak resident size and the most seen held at one poll: the resident
//       size plus every memory file (memfd) CMD holds open, whose pages no
//       resident figure shows while they are not mapped.
//   nemra_first_frame run -- CMD ARGS...
//       runs CMD to its end; prints "seconds peak_MiB".
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

std::vector<unsigned char> grabScreen(Display* display) {
    const Window root = DefaultRootWindow(display);
    XWindowAttributes attributes;
    XGetWindowAttributes(display, root, &attributes);
    XImage* image =
        XGetImage(display, root, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
    std::vector<unsigned char> rgb;
    if (!image)
        return rgb;
    rgb.reserve(size_t(attributes.width) * attributes.height * 3);
    const bool direct = image->bits_per_pixel == 32 && image->red_mask == 0xff0000 &&
                        image->green_mask == 0xff00 && image->blue_mask == 0xff &&
                        image->byte_order == LSBFirst;
    for (int y = 0; y < attributes.height; ++y) {
        const auto* row =
            reinterpret_cast<const unsigned char*>(image->data) + size_t(y) * image->bytes_per_line;
        for (int x = 0; x < attributes.width; ++x) {
            if (direct) {
                // Read straight from the image: a grab then costs a few
                // milliseconds, not tens, and the times are finer for it.
                rgb.push_back(row[4 * x + 2]);
                rgb.push_back(row[4 * x + 1]);
                rgb.push_back(row[4 * x]);
                continue;
            }
            const unsigned long p = XGetPixel(image, x, y);
            rgb.push_back((p >> 16) & 0xff);
            rgb.push_back((p >> 8) & 0xff);
            rgb.push_back(p & 0xff);
        }
    }
    XDestroyImage(image);
    return rgb;
}

// Share of pixels within a small tolerance of the reference.
double likeness(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b) {
    if (a.size() != b.size() || a.empty())
        return 0;
    size_t same = 0;
    for (size_t i = 0; i < a.size(); i += 3) {
        bool close = true;
        for (int c = 0; c < 3; ++c)
            close = close && std::abs(int(a[i + c]) - int(b[i + c])) <= 12;
        same += close;
    }
    return double(same) / double(a.size() / 3);
}

pid_t launch(char** argv) {
    const pid_t pid = fork();
    if (pid == 0) {
        setpgid(0, 0);
        execvp(argv[0], argv);
        std::perror(argv[0]);
        _exit(127);
    }
    return pid;
}

double statusMiB(pid_t pid, const char* field) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    const size_t length = std::strlen(field);
    for (std::string line; std::getline(status, line);)
        if (line.compare(0, length, field) == 0)
            return std::atof(line.c_str() + length) / 1024.0;
    return 0;
}

// The bytes of the memory files the process holds open and has not mapped
// (a mapped one's resident pages are in its resident size already).
double memoryFilesMiB(pid_t pid) {
    const std::string proc = "/proc/" + std::to_string(pid);
    std::string maps;
    {
        std::ifstream in(proc + "/maps");
        maps.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    double bytes = 0;
    std::set<ino_t> counted;
    DIR* fds = opendir((proc + "/fd").c_str());
    if (!fds)
        return 0;
    while (const dirent* entry = readdir(fds)) {
        const std::string fd = proc + "/fd/" + entry->d_name;
        char target[512];
        const ssize_t n = readlink(fd.c_str(), target, sizeof target - 1);
        if (n <= 0)
            continue;
        target[n] = 0;
        // "/memfd:name (deleted)"
        if (std::strncmp(target, "/memfd:", 7) != 0)
            continue;
        struct stat info;
        if (stat(fd.c_str(), &info) != 0)
            continue;
        const std::string name(target, std::strcspn(target, " "));
        if (maps.find(name) != std::string::npos || !counted.insert(info.st_ino).second)
            continue;
        bytes += double(info.st_blocks) * 512.0;
    }
    closedir(fds);
    return bytes / (1024.0 * 1024.0);
}

double peakMiB(pid_t pid) {
    return std::max(statusMiB(pid, "VmHWM:"), statusMiB(pid, "VmRSS:") + memoryFilesMiB(pid));
}

void end(pid_t pid) {
    kill(-pid, SIGKILL);
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

double seconds(Clock::time_point since) {
    return std::chrono::duration<double>(Clock::now() - since).count();
}

int usage() {
    std::fprintf(stderr, "usage: nemra_first_frame capture|measure FILE SECONDS -- CMD...\n"
                         "       nemra_first_frame run -- CMD...\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 4)
        return usage();
    const std::string mode = argv[1];
    if (mode == "run") {
        if (std::strcmp(argv[2], "--") != 0)
            return usage();
        const auto t0 = Clock::now();
        const pid_t pid = launch(argv + 3);
        int status = 0;
        struct rusage usage;
        wait4(pid, &status, 0, &usage);
        std::printf("%.3f %.1f\n", seconds(t0), usage.ru_maxrss / 1024.0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
    }
    if (argc < 6 || std::strcmp(argv[4], "--") != 0)
        return usage();
    const std::string file = argv[2];
    const double limit = std::atof(argv[3]);
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "nemra_first_frame: no X display\n");
        return 1;
    }

    if (mode == "capture") {
        const pid_t pid = launch(argv + 5);
        std::this_thread::sleep_for(std::chrono::duration<double>(limit));
        // A viewer that is gone shows nothing to measure against.
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            std::fprintf(stderr, "nemra_first_frame: %s ended before it settled\n", argv[5]);
            return 1;
        }
        // Settled: two grabs a second apart agree.
        std::vector<unsigned char> last = grabScreen(display);
        for (int i = 0; i < 30; ++i) {
            std::this_thread::sleep_for(std::chrono::seconds(1));
            std::vector<unsigned char> now = grabScreen(display);
            const bool settled = likeness(now, last) > 0.999;
            last.swap(now);
            if (settled)
                break;
        }
        end(pid);
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(last.data()), std::streamsize(last.size()));
        return 0;
    }
    if (mode == "measure") {
        std::ifstream in(file, std::ios::binary);
        const std::vector<unsigned char> reference((std::istreambuf_iterator<char>(in)),
                                                   std::istreambuf_iterator<char>());
        const auto t0 = Clock::now();
        const pid_t pid = launch(argv + 5);
        double mib = 0;
        while (seconds(t0) < limit) {
            mib = std::max(mib, peakMiB(pid));
            if (likeness(grabScreen(display), reference) > 0.995) {
                const double t = seconds(t0);
                mib = std::max(mib, peakMiB(pid));
                end(pid);
                std::printf("%.3f %.1f\n", t, mib);
                return 0;
            }
        }
        end(pid);
        std::printf("timeout %.1f\n", mib);
        return 1;
    }
    return usage();
}
