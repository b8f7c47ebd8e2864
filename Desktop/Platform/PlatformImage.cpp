/*
 * Turns raw RGBA rows into PNG bytes in memory through Qt, leaving png empty on failure.
 */
#include "PlatformImage.h"

#include <QBuffer>
#include <QImage>

namespace plat {

bool encodePng(int width, int height, const unsigned char* rgbaBottomUp, Bytes& png) {
    png.clear();
    if (width <= 0 || height <= 0 || !rgbaBottomUp)
        return false;
    // Rows must be packed, width * 4 bytes each; mirrored() flips them because QImage has its top
    // row first.
    const QImage image =
        QImage(rgbaBottomUp, width, height, width * 4, QImage::Format_RGBA8888).mirrored();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        return false;
    png.assign(bytes.begin(), bytes.end());
    return true;
}

} // namespace plat
