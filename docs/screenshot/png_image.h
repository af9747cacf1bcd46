#pragma once
// An RGB picture written as a PNG file (8-bit truecolour, no interlace), compressed with zlib.
#include <cstdint>
#include <string>
#include <vector>

namespace shot {

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
};

class Image {
public:
    Image(int width, int height) : width_(width), height_(height), pixels_(std::size_t(width) * height) {}
    int width() const { return width_; }
    int height() const { return height_; }
    void set(int x, int y, Rgb c) {
        if (x >= 0 && y >= 0 && x < width_ && y < height_) pixels_[std::size_t(y) * width_ + x] = c;
    }
    void fill(int x, int y, int w, int h, Rgb c) {
        for (int j = y; j < y + h; ++j)
            for (int i = x; i < x + w; ++i) set(i, j, c);
    }
    // Mixes c into the pixel by coverage 0..255 (anti-aliased glyphs).
    void blend(int x, int y, Rgb c, std::uint8_t coverage);
    // False with a reason in error when the file cannot be written.
    bool write_png(const std::string& path, std::string& error) const;

private:
    Rgb at(int x, int y) const { return pixels_[std::size_t(y) * width_ + x]; }
    int width_, height_;
    std::vector<Rgb> pixels_;
};

}  // namespace shot
