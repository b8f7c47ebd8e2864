// A PNG file's pixels as the tests look at them, decoded by libspng into
// 8-bit RGBA whatever form the file has.
#pragma once

#include <ostream>
#include <string>
#include <vector>

struct Rgba {
    int r = 0;
    int g = 0;
    int b = 0;
    int a = 255;
    bool operator==(const Rgba& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    bool operator!=(const Rgba& o) const { return !(*this == o); }
};

inline void PrintTo(const Rgba& c, std::ostream* os) {
    *os << "rgba(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}

class PngPicture {
public:
    // Reads the file; isNull() when it is missing or no PNG.
    explicit PngPicture(const std::string& path);

    bool isNull() const { return m_oPixels.empty(); }
    int width() const { return m_iWidth; }
    int height() const { return m_iHeight; }
    // x counted from the left, y from the top, as the file holds the rows;
    // all -1 outside the picture.
    Rgba pixel(int x, int y) const;

private:
    int m_iWidth = 0;
    int m_iHeight = 0;
    std::vector<unsigned char> m_oPixels;
};
