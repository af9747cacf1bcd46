#pragma once
// CRC-32 (IEEE), continued from a seed so that each file's checksums carry its stamp.
#include <cstdint>
#include <span>

namespace rt::files {

std::uint32_t crc32(std::span<const std::uint8_t> data, std::uint32_t seed = 0);

}  // namespace rt::files
