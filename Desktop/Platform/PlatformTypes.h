// Plain value types that cross the platform layer: points, sizes and
// rectangles in doubles, and the bytes of a file.
#pragma once

#include <memory>
#include <new>
#include <vector>

namespace plat {

struct Point {
    double x = 0;
    double y = 0;
};

struct Size {
    double width = 0;
    double height = 0;
};

struct Rect {
    Point origin;
    Size size;
};

// Bytes that resize() leaves as they come: a file's bytes are read over them
// at once, and zeroing a large file's worth first costs a good part of the
// read.
template <class T> struct UninitializedAllocator : std::allocator<T> {
    template <class U> struct rebind { using other = UninitializedAllocator<U>; };
    UninitializedAllocator() = default;
    template <class U> UninitializedAllocator(const UninitializedAllocator<U>&) noexcept {}
    template <class U> void construct(U* p) noexcept { ::new (static_cast<void*>(p)) U; }
    template <class U, class... Args> void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};

using Bytes = std::vector<unsigned char, UninitializedAllocator<unsigned char>>;

} // namespace plat
