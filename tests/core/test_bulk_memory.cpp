// Memory made ready for large arrays: the pages of a stretch are made
// present without changing a byte of it or of what lies beside it.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "base/NBulkMemory.h"

TEST(Prefault, StretchesOfAnyAlignmentKeepTheirBytesAndTheirNeighbours) {
    constexpr size_t kMiB = size_t(1) << 20;
    std::vector<unsigned char> bytes(24 * kMiB);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = (unsigned char)(i * 2654435761u >> 24);
    const std::vector<unsigned char> before = bytes;
    struct Case {
        size_t at, size;
    };
    // Below the size worth threads, page-aligned or not, across the end of
    // a page at either side, and the whole.
    const Case cases[] = {{0, 100},
                          {1, kMiB},
                          {4095, 5 * kMiB + 2},
                          {4096, 8 * kMiB},
                          {3 * kMiB + 17, 13 * kMiB + 5},
                          {0, 24 * kMiB}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.at) + " + " + std::to_string(c.size));
        prefaultInParts(bytes.data() + c.at, c.size);
        EXPECT_TRUE(bytes == before);
    }
}

TEST(BulkVector, GrowsKeepingItsElementsAndTakesValuesGiven) {
    NBulkVector<uint32_t> v = {7, 8, 9};
    v.resize(1000);
    v.resize(3);
    EXPECT_EQ(v, (NBulkVector<uint32_t>{7, 8, 9}));
    v.resize(5, 4);
    EXPECT_EQ(v, (NBulkVector<uint32_t>{7, 8, 9, 4, 4}));
    v.insert(v.begin() + 1, 2, 1);
    EXPECT_EQ(v, (NBulkVector<uint32_t>{7, 1, 1, 8, 9, 4, 4}));
}
