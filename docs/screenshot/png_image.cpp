/*
 * Blends colours into pixels and encodes the picture as PNG. write_png() gathers the scanlines,
 * compresses them as one zlib stream and wraps the result in chunks. The whole file is built in
 * memory, so the output is opened only after compression has succeeded.
 */
#include "png_image.h"

#include <zlib.h>

#include <cstdio>
#include <memory>

namespace shot {

namespace {

void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    // Most significant byte first, as PNG requires: 800 becomes 0, 0, 3, 32.
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(std::uint8_t(v >> shift));
}

// One chunk: length, type, data, CRC of type and data.
void chunk(std::vector<std::uint8_t>& out, const char type[4], const std::vector<std::uint8_t>& data) {
    put32(out, std::uint32_t(data.size()));
    std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    uLong crc = crc32(0L, out.data() + start, uInt(out.size() - start));
    put32(out, std::uint32_t(crc));
}

}  // namespace

void Image::blend(int x, int y, Rgb c, std::uint8_t coverage) {
    // at() does not check its bounds, so this must come before it.
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    Rgb under = at(x, y);
    auto mix = [&](std::uint8_t a, std::uint8_t b) {
        // Coverage 255 gives b and 0 leaves a; a coverage of 128 with 229 over 0 gives 114.
        return std::uint8_t((a * (255 - coverage) + b * coverage) / 255);
    };
    set(x, y, {mix(under.r, c.r), mix(under.g, c.g), mix(under.b, c.b)});
}

bool Image::write_png(const std::string& path, std::string& error) const {
    // Scanlines, each led by filter type 0 (none).
    std::vector<std::uint8_t> raw;
    raw.reserve(std::size_t(height_) * (1 + 3 * std::size_t(width_)));
    for (int y = 0; y < height_; ++y) {
        raw.push_back(0);
        for (int x = 0; x < width_; ++x) {
            Rgb p = at(x, y);
            raw.insert(raw.end(), {p.r, p.g, p.b});
        }
    }
    // compressBound() is the worst case; compress2() then replaces packed_size with the length
    // really used, and the resize below cuts the buffer to it.
    uLongf packed_size = compressBound(uLong(raw.size()));
    std::vector<std::uint8_t> packed(packed_size);
    if (compress2(packed.data(), &packed_size, raw.data(), uLong(raw.size()), 9) != Z_OK) {
        error = "zlib could not compress the picture";
        return false;
    }
    packed.resize(packed_size);

    std::vector<std::uint8_t> header;
    put32(header, std::uint32_t(width_));
    put32(header, std::uint32_t(height_));
    header.insert(header.end(), {8, 2, 0, 0, 0});  // 8 bits, truecolour, deflate, no filter set, no interlace

    std::vector<std::uint8_t> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    chunk(file, "IHDR", header);
    chunk(file, "IDAT", packed);
    chunk(file, "IEND", {});

    // Closes the file on every return and does nothing when fopen() gave null.
    std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(path.c_str(), "wb"), &std::fclose);
    if (!f || std::fwrite(file.data(), 1, file.size(), f.get()) != file.size()) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace shot
