// Work split into parts run side by side: one thread a part, the calling
// thread taking the first. A thread that cannot be started is no failure:
// the calling thread then runs the parts left without one, so the work is
// always done whole, on fewer threads.
#pragma once

#include <algorithm>
#include <cstddef>
#include <exception>
#include <thread>
#include <utility>
#include <vector>

// How many parts to cut work of the given size into: one a core, but none
// smaller than minPerPart (threads cost more than small work saves).
inline size_t partsFor(size_t total, size_t minPerPart) {
    const size_t cores = std::max(1u, std::thread::hardware_concurrency());
    return std::min(cores, std::max<size_t>(1, total / std::max<size_t>(1, minPerPart)));
}

// Starts a thread: what runInParts uses unless a test gives it another
// starter (one that fails when told to, say).
struct NStartThread {
    template <class Work> std::thread operator()(Work&& work) const {
        return std::thread(std::forward<Work>(work));
    }
};

// Calls job(p) once for every p in [0, parts) and returns when all are done.
template <class Job, class Start = NStartThread>
void runInParts(size_t parts, const Job& job, const Start& start = Start()) {
    std::vector<std::thread> workers;
    size_t started = 1;
    try {
        workers.reserve(parts > 0 ? parts - 1 : 0);
        for (; started < parts; ++started)
            workers.push_back(start([&job, started] { job(started); }));
    } catch (const std::exception&) {
        // No more threads to be had (or no memory for them): the rest is run
        // here.
    }
    if (parts > 0)
        job(0);
    for (size_t p = started; p < parts; ++p)
        job(p);
    for (std::thread& w : workers)
        w.join();
}
