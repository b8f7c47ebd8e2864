// Work split into parts run side by side: one thread a part, the calling
// thread taking the first. A thread that cannot be started is no failure:
// the calling thread then runs the parts left without one, so the work is
// always done whole, on fewer threads.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstring>
#include <exception>
#include <thread>
#include <utility>
#include <vector>

// The cores the work may use, at least 1: asked of the system once (each
// asking reads a file of /sys, which costs more than the work of a small
// file).
inline size_t coreCount() {
    static const size_t cores = std::max(1u, std::thread::hardware_concurrency());
    return cores;
}

// How many parts to cut work of the given size into: one a core, but none
// smaller than minPerPart (threads cost more than small work saves).
inline size_t partsFor(size_t total, size_t minPerPart) {
    const size_t cores = coreCount();
    return std::min(cores, std::max<size_t>(1, total / std::max<size_t>(1, minPerPart)));
}

// The items [from, to) of one part of work cut into parts; a range-for
// goes through them in order.
struct NRange {
    class Iterator {
    public:
        explicit Iterator(size_t at) : m_nAt(at) {}
        size_t operator*() const { return m_nAt; }
        Iterator& operator++() {
            ++m_nAt;
            return *this;
        }
        bool operator!=(const Iterator& other) const { return m_nAt != other.m_nAt; }

    private:
        size_t m_nAt;
    };

    Iterator begin() const { return Iterator(from); }
    Iterator end() const { return Iterator(to); }

    size_t from = 0;
    size_t to = 0;
};

// Part `part` of items cut into parts (one at least) whose sizes differ by
// one at most: the parts in order cover [0, items) once each, and where
// there are fewer items than parts some of them are empty.
inline NRange rangeOfPart(size_t items, size_t part, size_t parts) {
    return {items * part / parts, items * (part + 1) / parts};
}

// Starts a thread: what runInParts uses unless a test gives it another
// starter (one that fails when told to, say).
struct NStartThread {
    template <class Work> std::thread operator()(Work&& work) const {
        return std::thread(std::forward<Work>(work));
    }
};

// Starts a copy of work on a thread of its own and gives that thread, to be
// joined; where no thread can be started, runs work here and gives none
// (not joinable). Work is copied so that it is still whole to run here
// when the start fails: it should hold what it needs by pointer or
// reference.
template <class Work, class Start = NStartThread>
std::thread startOrRunHere(const Work& work, const Start& start = Start()) {
    try {
        return start(work);
    } catch (const std::exception&) {
        // No thread to be had (or no memory for one).
    }
    work();
    return std::thread();
}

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

// Calls job(i) once for every i in [0, items), on one thread a core at most,
// each thread taking the next item not yet taken: items of uneven cost
// (or cores of uneven speed) then keep every thread busy to the end. The
// items, not the threads, decide what is done.
template <class Job, class Start = NStartThread>
void runQueued(size_t items, const Job& job, const Start& start = Start()) {
    std::atomic<size_t> next{0};
    const size_t threads = std::min(items, coreCount());
    runInParts(
        threads,
        [&](size_t) {
            for (size_t i; (i = next.fetch_add(1, std::memory_order_relaxed)) < items;)
                job(i);
        },
        start);
}

// The first place of the needle in [from, from + size), or null. A long
// stretch is searched in parts of at least minPart bytes side by side, each
// finding only what starts in it, so that the first part's find is the
// first.
inline const char* findFirstInParts(const char* from, size_t size, const char* needle,
                                    size_t length, size_t minPart = size_t(4) << 20) {
    if (length == 0 || length > size)
        return length == 0 ? from : nullptr;
    const size_t parts = partsFor(size, minPart);
    const size_t step = size / parts;
    std::vector<const char*> found(parts, nullptr);
    runInParts(parts, [&](size_t k) {
        const size_t begin = k * step;
        const size_t end = k + 1 == parts ? size : std::min(size, (k + 1) * step + length - 1);
        found[k] = static_cast<const char*>(memmem(from + begin, end - begin, needle, length));
    });
    for (const char* f : found)
        if (f)
            return f;
    return nullptr;
}
