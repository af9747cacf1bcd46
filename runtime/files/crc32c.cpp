#include "runtime/crc32c.h"

#include <array>
#include <bit>
#include <cstddef>
#include <cstring>

#if defined(__x86_64__)
#include <cpuid.h>
#endif

namespace rt::files {

namespace {
// Both forms work on the bare register (no inversion at the ends); the bits are reflected.
constexpr std::uint32_t polynomial = 0x82F63B78u;

// Slicing-by-8 tables of the portable form.
using Tables = std::array<std::array<std::uint32_t, 256>, 8>;

constexpr Tables make_tables() {
    Tables t{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t c = i;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? polynomial ^ (c >> 1) : c >> 1;
        t[0][i] = c;
    }
    for (std::uint32_t i = 0; i < 256; ++i) {
        for (int s = 1; s < 8; ++s) t[s][i] = (t[s - 1][i] >> 8) ^ t[0][t[s - 1][i] & 0xFF];
    }
    return t;
}
constexpr Tables tables = make_tables();

std::uint64_t load64(const std::uint8_t* p) {
    std::uint64_t v = 0;
    std::memcpy(&v, p, 8);
    if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap64(v);
    return v;
}

std::uint32_t raw_portable(std::uint32_t c, const std::uint8_t* p, std::size_t n) {
    while (n >= 8) {
        const std::uint64_t v = load64(p) ^ c;
        c = tables[7][v & 0xFF] ^ tables[6][(v >> 8) & 0xFF] ^ tables[5][(v >> 16) & 0xFF] ^
            tables[4][(v >> 24) & 0xFF] ^ tables[3][(v >> 32) & 0xFF] ^ tables[2][(v >> 40) & 0xFF] ^
            tables[1][(v >> 48) & 0xFF] ^ tables[0][v >> 56];
        p += 8;
        n -= 8;
    }
    while (n-- > 0) c = tables[0][(c ^ *p++) & 0xFF] ^ (c >> 8);
    return c;
}

// Appending n zero bytes is a linear map of the register (as a 32 x 32 bit matrix), which
// joins the checksums of parts computed apart: the three streams of the instruction's form
// below.
using Matrix = std::array<std::uint32_t, 32>;  // column i: the image of bit i

constexpr std::uint32_t times(const Matrix& m, std::uint32_t v) {
    std::uint32_t out = 0;
    for (int i = 0; v != 0; ++i, v >>= 1)
        if (v & 1) out ^= m[std::size_t(i)];
    return out;
}

constexpr Matrix squared(const Matrix& m) {
    Matrix out{};
    for (std::size_t i = 0; i < 32; ++i) out[i] = times(m, m[i]);
    return out;
}

constexpr Matrix zero_bytes_operator(std::size_t bytes) {  // `bytes`: a power of two
    Matrix m{};
    m[0] = polynomial;  // one zero bit
    for (std::size_t i = 1; i < 32; ++i) m[i] = 1u << (i - 1);
    for (std::size_t bits = 1; bits < 8 * bytes; bits *= 2) m = squared(m);
    return m;
}

#if defined(__x86_64__)
// The instruction's latency is three times its throughput, so three independent streams
// keep it busy: a block is split in three stripes, each checksummed from zero beside the
// others, and the three registers are then joined, each shifted by a stripe's length of
// zero bytes (the map above, as four tables of a byte each).
using ShiftTables = std::array<std::array<std::uint32_t, 256>, 4>;

constexpr ShiftTables shift_tables(std::size_t bytes) {
    const Matrix m = zero_bytes_operator(bytes);
    ShiftTables t{};
    for (std::size_t k = 0; k < 4; ++k) {
        for (std::uint32_t v = 1; v < 256; ++v) {
            const std::uint32_t lowest = v & (~v + 1);
            t[k][v] = t[k][v ^ lowest] ^ m[8 * k + std::size_t(std::countr_zero(lowest))];
        }
    }
    return t;
}

std::uint32_t shifted(const ShiftTables& t, std::uint64_t c) {
    return t[0][c & 0xFF] ^ t[1][(c >> 8) & 0xFF] ^ t[2][(c >> 16) & 0xFF] ^ t[3][(c >> 24) & 0xFF];
}

constexpr std::size_t long_stripe = 8192, short_stripe = 256;
constexpr ShiftTables long_shift = shift_tables(long_stripe);
constexpr ShiftTables short_shift = shift_tables(short_stripe);

template <std::size_t stripe>
__attribute__((target("sse4.2"))) std::uint64_t three_stripes(std::uint64_t c, const std::uint8_t*& p, std::size_t& n,
                                                              const ShiftTables& shift) {
    while (n >= 3 * stripe) {
        std::uint64_t c1 = 0, c2 = 0;
        for (std::size_t i = 0; i < stripe; i += 8) {
            c = __builtin_ia32_crc32di(c, load64(p + i));
            c1 = __builtin_ia32_crc32di(c1, load64(p + stripe + i));
            c2 = __builtin_ia32_crc32di(c2, load64(p + 2 * stripe + i));
        }
        c = shifted(shift, shifted(shift, c) ^ c1) ^ c2;
        p += 3 * stripe;
        n -= 3 * stripe;
    }
    return c;
}

__attribute__((target("sse4.2"))) std::uint32_t raw_hardware(std::uint32_t crc, const std::uint8_t* p, std::size_t n) {
    std::uint64_t c = crc;
    c = three_stripes<long_stripe>(c, p, n, long_shift);
    c = three_stripes<short_stripe>(c, p, n, short_shift);
    for (; n >= 8; p += 8, n -= 8) c = __builtin_ia32_crc32di(c, load64(p));
    for (; n > 0; ++p, --n) c = __builtin_ia32_crc32qi(std::uint32_t(c), *p);
    return std::uint32_t(c);
}
#endif
}  // namespace

bool crc32c_in_hardware() {
#if defined(__x86_64__)
    // One question to the processor (leaf 1 is there on every x86-64), asked at the first
    // checksum. Not __builtin_cpu_supports: it links a start-up routine that asks a dozen,
    // each a trap to the hypervisor in a virtual machine, in every run of the program.
    static const bool available = [] {
        unsigned a = 0, b = 0, c = 0, d = 0;
        __cpuid(1, a, b, c, d);
        return (c & bit_SSE4_2) != 0;
    }();
    return available;
#else
    return false;
#endif
}

std::uint32_t crc32c_portable(std::span<const std::uint8_t> data, std::uint32_t seed) {
    return ~raw_portable(~seed, data.data(), data.size());
}

std::uint32_t crc32c(std::span<const std::uint8_t> data, std::uint32_t seed) {
#if defined(__x86_64__)
    if (crc32c_in_hardware()) return ~raw_hardware(~seed, data.data(), data.size());
#endif
    return crc32c_portable(data, seed);
}

}  // namespace rt::files
