#pragma once
// CRC-32C (Castagnoli): the checksum of a key file and of the data it covers, which an
// open checks whole. Where the processor has the CRC32 instruction (SSE4.2) it runs three
// streams at a time, megabytes in a fraction of a millisecond; elsewhere a table-driven
// form gives the same values. The choice is made once, at the first call.
#include <cstdint>
#include <span>

namespace rt::files {

// Continued from `seed`: crc32c(b, crc32c(a)) is the checksum of a followed by b.
std::uint32_t crc32c(std::span<const std::uint8_t> data, std::uint32_t seed = 0);

// The table-driven form and whether crc32c() uses the instruction instead.
std::uint32_t crc32c_portable(std::span<const std::uint8_t> data, std::uint32_t seed = 0);
bool crc32c_in_hardware();

}  // namespace rt::files
