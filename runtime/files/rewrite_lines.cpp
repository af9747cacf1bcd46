#include "rewrite_lines.h"

#include <bit>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace rt::files::text {

namespace {
constexpr std::uint64_t eight_blanks = 0x2020202020202020ull;

#if defined(__SSE2__)
// The 80 bytes at `at` in five 16-byte parts, with the length without trailing blanks found
// from them without a branch per part: where a line's blanks start differs from line to
// line, and a search that stopped there would be mispredicted at nearly every line.
class UsualRecord {
public:
    explicit UsualRecord(const void* at)
        : p0_(load(at, 0)), p1_(load(at, 1)), p2_(load(at, 2)), p3_(load(at, 3)), p4_(load(at, 4)) {}
    std::size_t length() const {
        if (const std::uint64_t last = others(p4_)) return 64 + 64 - std::size_t(std::countl_zero(last));
        const std::uint64_t first = others(p0_) | others(p1_) << 16 | others(p2_) << 32 | others(p3_) << 48;
        return first ? 64 - std::size_t(std::countl_zero(first)) : 0;
    }
    void store(void* at) const {
        auto* to = static_cast<char*>(at);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to), p0_);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 16), p1_);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 32), p2_);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 48), p3_);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 64), p4_);
    }

private:
    static __m128i load(const void* at, int part) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(static_cast<const char*>(at) + 16 * part));
    }
    static std::uint64_t others(__m128i part) {  // bit i set where byte i is not a blank
        return ~unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(part, _mm_set1_epi8(' ')))) & 0xFFFFu;
    }
    __m128i p0_, p1_, p2_, p3_, p4_;
};
#endif
}  // namespace

std::size_t length_without_trailing_blanks(std::span<const std::uint8_t> record) {
    std::size_t length = record.size();
#if defined(__SSE2__)
    if (length == RewriteLines::usual) return UsualRecord(record.data()).length();
#endif
    // Eight bytes at a time from the end.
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

void RewriteLines::start() {
    bytes_ = buffer_.reserve(capacity);
    used_ = raw_end_ = 0;
}

void RewriteLines::release() {
    buffer_.release();
    bytes_ = nullptr;
    used_ = raw_end_ = 0;
}

void RewriteLines::cut_run() {
    char* const bytes = bytes_;
    std::size_t used = used_;
    for (std::size_t at = used; at < raw_end_; at += slot) {
        // Moved whole, from a slot at or after where its line goes (all of it read before
        // any of it is written); the bytes past its line end are overwritten by the next.
#if defined(__SSE2__)
        const UsualRecord record(bytes + at);
        const std::size_t length = record.length();
        record.store(bytes + used);
#else
        std::memmove(bytes + used, bytes + at, usual);
        const std::size_t length =
            length_without_trailing_blanks({reinterpret_cast<const std::uint8_t*>(bytes + used), usual});
#endif
        bytes[used + length] = '\n';
        used += length + 1;
    }
    used_ = raw_end_ = used;
}

bool RewriteLines::add_other(std::span<const std::uint8_t> record) {
    cut_run();
    const std::size_t length = length_without_trailing_blanks(record);
    std::memcpy(bytes_ + used_, record.data(), length);
    bytes_[used_ + length] = '\n';
    used_ += length + 1;
    raw_end_ = used_;
    return used_ >= block;
}

}  // namespace rt::files::text
