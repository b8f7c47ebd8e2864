// Work in parts where some or all of the threads cannot be started: every
// part runs once, those without a thread on the calling thread, and the
// result is the one of a run with a thread a part.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "base/NParallel.h"

namespace {

// Starts the first `threads` threads asked for, then fails as the system
// does when it has no more.
struct FailingStart {
    size_t threads;
    mutable size_t asked = 0;
    template <class Work> std::thread operator()(Work&& work) const {
        if (asked++ >= threads)
            throw std::system_error(EAGAIN, std::generic_category());
        return std::thread(std::forward<Work>(work));
    }
};

// A sum over a range cut into parts, one slot a part.
struct Outcome {
    std::vector<long long> sums;
    std::vector<int> runs;
    std::vector<std::thread::id> threads;
};

template <class Start> Outcome sumInParts(size_t parts, const Start& start) {
    constexpr long long kEach = 10000;
    Outcome o;
    o.sums.assign(parts, 0);
    o.runs.assign(parts, 0);
    o.threads.assign(parts, std::thread::id());
    std::mutex mutex;
    runInParts(
        parts,
        [&](size_t p) {
            long long sum = 0;
            for (long long i = p * kEach; i < (long long)(p + 1) * kEach; ++i)
                sum += i * i % 7919;
            std::lock_guard<std::mutex> lock(mutex);
            o.sums[p] += sum;
            ++o.runs[p];
            o.threads[p] = std::this_thread::get_id();
        },
        start);
    return o;
}

} // namespace

TEST(RunInParts, PartsWithoutAThreadRunOnTheCallingThreadWithTheSameResult) {
    constexpr size_t kParts = 6;
    const Outcome whole = sumInParts(kParts, NStartThread());
    for (size_t threads : {size_t(0), size_t(1), size_t(3), kParts - 1}) {
        SCOPED_TRACE(std::to_string(threads) + " threads to be had");
        const Outcome o = sumInParts(kParts, FailingStart{threads});
        EXPECT_EQ(o.sums, whole.sums);
        EXPECT_EQ(o.runs, std::vector<int>(kParts, 1));
        size_t here = 0;
        for (const std::thread::id& id : o.threads)
            here += id == std::this_thread::get_id();
        // Part 0 and every part whose thread could not be started.
        EXPECT_EQ(here, kParts - threads);
    }
    // No part at all, and a single part: nothing is started.
    EXPECT_TRUE(sumInParts(0, FailingStart{0}).runs.empty());
    EXPECT_EQ(sumInParts(1, FailingStart{0}).runs, std::vector<int>(1, 1));
}

// Work started beside the caller runs once: on the thread given where one
// can be started, here (before the call returns, no thread given) where
// none can.
TEST(StartOrRunHere, TheWorkRunsOnceOnItsThreadOrHere) {
    for (size_t threads : {size_t(0), size_t(1)}) {
        SCOPED_TRACE(std::to_string(threads) + " threads to be had");
        int runs = 0;
        std::thread::id ranOn;
        std::thread t = startOrRunHere(
            [&] {
                ++runs;
                ranOn = std::this_thread::get_id();
            },
            FailingStart{threads});
        EXPECT_EQ(t.joinable(), threads == 1);
        if (!t.joinable()) {
            EXPECT_EQ(runs, 1); // before the call returned
        }
        const std::thread::id started = t.get_id();
        if (t.joinable())
            t.join();
        EXPECT_EQ(runs, 1);
        EXPECT_EQ(ranOn, threads == 1 ? started : std::this_thread::get_id());
    }
}

// Items cut into parts: whatever the counts (no items, fewer items than
// parts, as many, more, one part), the parts in order go through every
// item once, their sizes differing by one at most.
TEST(RangeOfPart, PartsCoverTheItemsOnceInOrderAndDifferByOneAtMost) {
    struct Case {
        size_t items, parts;
    };
    const Case cases[] = {{0, 1}, {0, 4},  {1, 1},    {1, 4},      {3, 8},
                          {7, 7}, {10, 4}, {1000, 1}, {65537, 16}, {1 << 20, 15}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.items) + " items in " + std::to_string(c.parts));
        std::vector<size_t> seen;
        size_t smallest = c.items, largest = 0;
        for (size_t p = 0; p < c.parts; ++p) {
            const NRange range = rangeOfPart(c.items, p, c.parts);
            ASSERT_LE(range.from, range.to);
            EXPECT_EQ(range.from, seen.size()); // begins where the part before ended
            for (const size_t i : range)
                seen.push_back(i);
            EXPECT_EQ(seen.size(), range.to);
            smallest = std::min(smallest, range.to - range.from);
            largest = std::max(largest, range.to - range.from);
        }
        EXPECT_EQ(seen.size(), c.items);
        for (size_t i = 0; i < seen.size(); ++i)
            ASSERT_EQ(seen[i], i);
        EXPECT_LE(largest - smallest, size_t(1));
    }
}

// Items taken from a queue by as many threads as can be had: every item
// once, whatever the threads.
TEST(RunQueued, EveryItemOnceWhateverThreadsCanBeStarted) {
    const size_t items = 5 * std::max(1u, std::thread::hardware_concurrency()) + 3;
    for (size_t threads : {size_t(0), size_t(1), size_t(3), size_t(1000)}) {
        SCOPED_TRACE(std::to_string(threads) + " threads to be had");
        std::vector<int> runs(items, 0);
        std::mutex mutex;
        runQueued(
            items,
            [&](size_t i) {
                std::lock_guard<std::mutex> lock(mutex);
                ++runs[i];
            },
            FailingStart{threads});
        EXPECT_EQ(runs, std::vector<int>(items, 1));
    }
    runQueued(0, [](size_t) { ADD_FAILURE() << "an item of none"; });
}

// The first place of a needle, searched in parts of a few bytes: a place
// across the line between two parts, at either end, or found again in a
// later part, is found where a plain search finds it.
TEST(FindFirstInParts, FindsThePlaceAPlainSearchFinds) {
    const std::string needle = "</triangles";
    struct Case {
        std::vector<size_t> at; // where copies of the needle are put
        size_t minPart;
    };
    const Case cases[] = {
        {{}, 16},       {{0}, 16},      {{89}, 16},    {{60}, 64}, {{14}, 16},
        {{10, 40}, 16}, {{45, 46}, 16}, {{70, 5}, 16}, {{3}, 1},   {{22, 55}, 1},
    };
    for (const Case& c : cases) {
        std::string text(100, 'x');
        for (size_t at : c.at)
            text.replace(at, needle.size(), needle);
        SCOPED_TRACE(text);
        const char* plain = static_cast<const char*>(
            memmem(text.data(), text.size(), needle.data(), needle.size()));
        EXPECT_EQ(
            findFirstInParts(text.data(), text.size(), needle.data(), needle.size(), c.minPart),
            plain);
    }
    // A needle longer than the text, and an empty one.
    EXPECT_EQ(findFirstInParts(needle.data(), 3, needle.data(), needle.size(), 1), nullptr);
    EXPECT_EQ(findFirstInParts(needle.data(), 3, needle.data(), 0, 1), needle.data());
}
