#pragma once
// The lines of a pending rewrite that are not yet written to its temporary file: a buffer
// of a fixed size, filled line after line and written out whenever a block of it is full.
//
// A Save adds one record per element, tens of thousands of them: a line is added by
// copying the record whole (for the usual 80-byte record a copy of a size known here,
// done inline) and setting its line end after the bytes that count, with no growth or
// capacity checks of a string per line.
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <string_view>

namespace rt::files::text {

// How long a record is without its trailing blanks, looked at eight bytes at a time.
inline std::size_t length_without_trailing_blanks(std::span<const std::uint8_t> record) {
    constexpr std::uint64_t eight_blanks = 0x2020202020202020ull;
    std::size_t length = record.size();
#if defined(__SSE2__)
    // The usual 80-byte record in five 16-byte steps and without a branch per step: where
    // a line's blanks start differs from line to line, and a loop that stopped there would
    // be mispredicted at nearly every line of a Save.
    if (length == 80) {
        const __m128i blanks = _mm_set1_epi8(' ');
        auto others = [&](std::size_t at) {  // bit i set where byte at + i is not a blank
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(record.data() + at));
            return std::uint64_t(~unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, blanks))) & 0xFFFFu);
        };
        const std::uint64_t first64 = others(0) | others(16) << 16 | others(32) << 32 | others(48) << 48;
        const std::uint64_t last16 = others(64);
        if (last16) return 64 + 64 - std::size_t(std::countl_zero(last16));
        return first64 ? 64 - std::size_t(std::countl_zero(first64)) : 0;
    }
#endif
    while (length >= 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, record.data() + length - 8, 8);
        if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
        if (const std::uint64_t others = word ^ eight_blanks) {
            return length - std::size_t(std::countl_zero(others)) / 8;  // the blanks after the last other byte
        }
        length -= 8;
    }
    while (length > 0 && record[length - 1] == ' ') --length;
    return length;
}

class RewriteLines {
public:
    static constexpr std::size_t block = std::size_t(1) << 20;  // written out at this size
    // Room beyond a full block for the line that fills it: the usual record and its line end.
    static constexpr std::size_t spare = 128;

    void start() {
        if (!bytes_) bytes_ = std::make_unique_for_overwrite<char[]>(block + spare);
        used_ = 0;
    }
    void release() {
        bytes_.reset();
        used_ = 0;
    }
    // Whether a record of this size fits after the lines held now.
    bool fits(std::size_t record_size) const { return record_size < block + spare - used_; }
    // The first `length` bytes of the record as the next line (it must fit). True when a
    // block is full and due to be written.
    bool add(std::span<const std::uint8_t> record, std::size_t length) {
        char* at = bytes_.get() + used_;
        constexpr std::size_t usual = 80;
        if (record.size() == usual) std::memcpy(at, record.data(), usual);
        else std::memcpy(at, record.data(), length);
        at[length] = '\n';
        used_ += length + 1;
        return used_ >= block;
    }
    std::string_view held() const { return {bytes_.get(), used_}; }
    void clear() { used_ = 0; }

private:
    std::unique_ptr<char[]> bytes_;
    std::size_t used_ = 0;
};

}  // namespace rt::files::text
