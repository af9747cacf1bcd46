#pragma once
// Small records written with the screen writer at test time, and byte helpers to damage them.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "screens/screen_model.h"
#include "screens/screen_writer.h"

namespace screens_test {

using Bytes = std::vector<std::uint8_t>;

inline Bytes bytes_of(std::span<const std::uint8_t> s) { return Bytes(s.begin(), s.end()); }

inline void set_word(Bytes& b, std::size_t at, std::size_t v) {
    b[at] = std::uint8_t(v & 0xFF);
    b[at + 1] = std::uint8_t(v >> 8);
}

inline std::size_t word(const Bytes& b, std::size_t at) { return std::size_t(b[at]) | std::size_t(b[at + 1]) << 8; }

// Index of the first occurrence of `needle` in `hay`, or hay.size().
inline std::size_t find_bytes(const Bytes& hay, const Bytes& needle) {
    return std::size_t(std::search(hay.begin(), hay.end(), needle.begin(), needle.end()) - hay.begin());
}

struct Decoded {
    std::optional<screens::ScreenModel> model;
    std::string error;
};

inline Decoded decode(std::span<const std::uint8_t> b) {
    screens::DecodeError e;
    Decoded d;
    d.model = screens::decode_screen(b, &e);
    d.error = e.message;
    return d;
}

}  // namespace screens_test
