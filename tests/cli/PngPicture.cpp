/*
 * Decodes a PNG from memory with libspng. The members are set only after the whole decode
 * succeeded, so a failure at an earlier step leaves a null picture of 0 x 0.
 */
#include "PngPicture.h"

#include <spng.h>

#include <memory>
#include <utility>

#include "TestFiles.h"

PngPicture::PngPicture(const std::string& path) {
    const std::string bytes = readFile(path);
    const std::unique_ptr<spng_ctx, decltype(&spng_ctx_free)> ctx(spng_ctx_new(0), &spng_ctx_free);
    spng_ihdr header = {};
    size_t size = 0;
    // libspng returns 0 on success, so a nonzero result ends the reading.
    if (!ctx || bytes.empty() || spng_set_png_buffer(ctx.get(), bytes.data(), bytes.size()) ||
        spng_get_ihdr(ctx.get(), &header) ||
        spng_decoded_image_size(ctx.get(), SPNG_FMT_RGBA8, &size))
        return;
    std::vector<unsigned char> pixels(size);
    if (spng_decode_image(ctx.get(), pixels.data(), pixels.size(), SPNG_FMT_RGBA8, 0))
        return;
    m_iWidth = static_cast<int>(header.width);
    m_iHeight = static_cast<int>(header.height);
    m_oPixels = std::move(pixels);
}

Rgba PngPicture::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= m_iWidth || y >= m_iHeight)
        return {-1, -1, -1, -1};
    // At width 160, pixel (2, 1) starts at byte (160 + 2) * 4 = 648.
    const unsigned char* p = m_oPixels.data() + (static_cast<size_t>(y) * m_iWidth + x) * 4;
    return {p[0], p[1], p[2], p[3]};
}
