#include "NPng.h"

#include <spng.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

namespace {

// The encoder's output appended to the bytes as it comes.
int appendBytes(spng_ctx* /*ctx*/, void* user, void* data, size_t length) {
    auto& png = *static_cast<std::vector<unsigned char>*>(user);
    try {
        const size_t at = png.size();
        png.resize(at + length);
        std::memcpy(png.data() + at, data, length);
    } catch (const std::bad_alloc&) {
        return SPNG_IO_ERROR;
    }
    return 0;
}

// 100 dots an inch, as the pictures have said so far.
constexpr uint32_t kDotsPerMetre = 3937;

} // namespace

bool encodePng(int width, int height, const std::vector<unsigned char>& rgbaBottomUp,
               std::vector<unsigned char>& png) {
    png.clear();
    if (width <= 0 || height <= 0)
        return false;
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    if (rgbaBottomUp.size() < rowBytes * static_cast<size_t>(height))
        return false;
    const std::unique_ptr<spng_ctx, decltype(&spng_ctx_free)> ctx(spng_ctx_new(SPNG_CTX_ENCODER),
                                                                  &spng_ctx_free);
    if (!ctx)
        return false;
    spng_ihdr header = {};
    header.width = static_cast<uint32_t>(width);
    header.height = static_cast<uint32_t>(height);
    header.bit_depth = 8;
    header.color_type = SPNG_COLOR_TYPE_TRUECOLOR_ALPHA;
    spng_phys resolution = {kDotsPerMetre, kDotsPerMetre, 1};
    // Rows given one at a time, the top one first: the pixels stay where
    // they are, without a turned copy of the picture.
    int error = spng_set_png_stream(ctx.get(), appendBytes, &png);
    if (!error)
        error = spng_set_ihdr(ctx.get(), &header);
    if (!error)
        error = spng_set_phys(ctx.get(), &resolution);
    if (!error)
        error = spng_encode_image(ctx.get(), nullptr, 0, SPNG_FMT_PNG,
                                  SPNG_ENCODE_PROGRESSIVE | SPNG_ENCODE_FINALIZE);
    for (int row = height - 1; !error && row >= 0; --row)
        error = spng_encode_row(ctx.get(), rgbaBottomUp.data() + rowBytes * row, rowBytes);
    // The last row's call finishes the file and says so.
    if (error != SPNG_EOI) {
        png.clear();
        return false;
    }
    return true;
}
