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
#include <span>
#include <string_view>

#include "kept_buffer.h"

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
    // Room beyond a full block for the records taken in as they are (below), and the one
    // that fills it.
    static constexpr std::size_t spare = (std::size_t(64) << 10) + 128;

    void start() {
        bytes_ = buffer_.reserve(block + spare);
        used_ = raw_end_ = 0;
    }
    void release() {
        buffer_.release();
        bytes_ = nullptr;
        used_ = raw_end_ = 0;
    }
    // Whether a record of this size fits after what is held now.
    bool fits(std::size_t record_size) const { return record_size < block + spare - raw_end_; }
    // The record without its trailing blanks as the next line (it must fit). True when a
    // block is full and due to be written.
    bool add(std::span<const std::uint8_t> record) {
        if (record.size() == usual) {
            std::memcpy(bytes_ + raw_end_, record.data(), usual);
            raw_end_ += slot;
            // Cut to lines while they are still in the cache.
            if (raw_end_ - used_ >= raw_run) compact();
            return used_ >= block;
        }
        compact();
        const std::size_t length = length_without_trailing_blanks(record);
        std::memcpy(bytes_ + used_, record.data(), length);
        bytes_[used_ + length] = '\n';
        used_ += length + 1;
        raw_end_ = used_;
        return used_ >= block;
    }
    // The lines held.
    std::string_view lines() {
        compact();
        return {bytes_, used_};
    }
    void clear() { used_ = raw_end_ = 0; }

private:
    // The usual 80-byte record (a style line) is taken as it is, into a slot of its own,
    // and cut to its line only when the lines are wanted: the program has just written the
    // record, in stores of other sizes than a line's loads, and a load that spans several
    // stores waits until they have reached the cache; a copy of the whole record makes
    // that wait once, where the search for its end and a copy of its length would each
    // depend on it and hold up every line after it.
    static constexpr std::size_t usual = 80, slot = usual + 1;
    static constexpr std::size_t raw_run = std::size_t(64) << 10;  // records taken in before they are cut
    void compact() {
        char* const bytes = bytes_;
        std::size_t used = used_;
        for (std::size_t at = used; at < raw_end_; at += slot) {
            // Moved whole, from a slot at or after where its line goes (all of it read
            // before any of it is written); the bytes past its line end are overwritten by
            // the next line.
            std::uint8_t record[usual];
            std::memcpy(record, bytes + at, usual);
            const std::size_t length = length_without_trailing_blanks(record);
            std::memcpy(bytes + used, record, usual);
            bytes[used + length] = '\n';
            used += length + 1;
        }
        used_ = raw_end_ = used;
    }

    KeptBuffer buffer_;
    char* bytes_ = nullptr;
    std::size_t used_ = 0;     // the lines, from the start
    std::size_t raw_end_ = 0;  // records after them, in slots, from used_ to here
};

}  // namespace rt::files::text
