/*
 * Encodes a bottom-up RGBA picture as JPEG in memory, one row at a time, and copies the result
 * into the caller's vector. libjpeg's error callback does not return but jumps back into the
 * encoder, which then cleans up and returns the message. The caller's vector is changed only on
 * success.
 */
#include "NCliJpeg.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include <jpeglib.h>

namespace {

// libjpeg reports errors through a callback that must not return: it jumps
// back to the encoder with the message kept.
struct JpegError {
    // Must stay the first member: onJpegError casts the pointer to it back to the whole JpegError.
    jpeg_error_mgr manager{};
    std::jmp_buf back{};
    char message[JMSG_LENGTH_MAX] = {};
};

void onJpegError(j_common_ptr info) {
    auto* error = reinterpret_cast<JpegError*>(info->err);
    (*info->err->format_message)(info, error->message);
    std::longjmp(error->back, 1);
}

// jpeg_mem_dest allocates its buffer with malloc, so it must go back through free, not delete.
struct FreeWith {
    void operator()(unsigned char* p) const { std::free(p); }
};

} // namespace

std::string encodeJpeg(int width, int height, const unsigned char* rgbaBottomUp,
                       std::vector<unsigned char>& jpeg) {
    if (width < 1 || height < 1 || !rgbaBottomUp)
        return "the picture is empty";
    std::vector<unsigned char> row(static_cast<size_t>(width) * 3);
    jpeg_compress_struct info{};
    JpegError error;
    info.err = jpeg_std_error(&error.manager);
    // Set after jpeg_std_error, which fills in every handler and would overwrite this one with its
    // own, which exits the process.
    error.manager.error_exit = onJpegError;
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // Nothing with a destructor is made between here and the jumps back.
    if (setjmp(error.back) != 0) {
        jpeg_destroy_compress(&info);
        std::unique_ptr<unsigned char, FreeWith> owned(buffer);
        return error.message;
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 90, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        // JPEG rows run from the top down: with a height of 600, scanline 0 takes source row 599
        // and scanline 599 takes row 0.
        const size_t y = static_cast<size_t>(height) - 1 - info.next_scanline;
        const unsigned char* source = rgbaBottomUp + y * static_cast<size_t>(width) * 4;
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < 3; ++c)
                row[static_cast<size_t>(x) * 3 + static_cast<size_t>(c)] =
                    source[static_cast<size_t>(x) * 4 + static_cast<size_t>(c)];
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::unique_ptr<unsigned char, FreeWith> owned(buffer);
    // buffer and size hold their final values only after jpeg_finish_compress.
    jpeg.assign(buffer, buffer + size);
    return "";
}
