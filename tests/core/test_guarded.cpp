// Work whose allocations fail: each way of failing gives the status that
// names it, work that does not fail gives its own, and what is not a
// failed allocation is no status at all.
#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/NGuarded.h"
#include "base/NStatus.h"

TEST(StatusOfAllocation, EachFailureGivesItsStatusAndWorkThatRunsThroughItsOwn) {
    struct Case {
        const char* what;
        std::function<int()> work;
        int status;
    };
    const Case cases[] = {
        {"its own status", [] { return int(NStatusDamaged); }, NStatusDamaged},
        {"ok", [] { return int(NStatusOk); }, NStatusOk},
        {"memory run out", []() -> int { throw std::bad_alloc(); }, NStatusOutOfMemory},
        {"an array of a length that cannot be", []() -> int { throw std::bad_array_new_length(); },
         NStatusOutOfMemory},
        {"a vector asked for more than it can hold",
         [] {
             std::vector<double> v;
             v.reserve(v.max_size() + 1);
             return int(NStatusOk);
         },
         NStatusTooLarge},
    };
    for (const Case& c : cases)
        EXPECT_EQ(statusOfAllocation(c.work), c.status) << c.what;
}

TEST(StatusOfAllocation, WorkOfNoStatusIsOkUnlessItFailsAndOtherFaultsGoOn) {
    int runs = 0;
    EXPECT_EQ(statusOfAllocation([&] { ++runs; }), NStatusOk);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(statusOfAllocation([] { std::string().resize(std::string().max_size() + 1); }),
              NStatusTooLarge);
    EXPECT_THROW(statusOfAllocation([] { throw std::runtime_error("not an allocation"); }),
                 std::runtime_error);
    EXPECT_THROW(statusOfAllocation([] { (void)std::vector<int>().at(1); }), std::out_of_range);
}
