#pragma once
// A screen as the bench hands it to its plain ncurses program: rows x columns cells, row
// by row, each its character and 256-colour indices (-1: the terminal's default), in
// the machine's byte order (the file never leaves the run that wrote it).
#include <cstdint>

namespace bench {

struct StoredCell {
    std::uint32_t ch;
    std::int16_t foreground, background;
};
static_assert(sizeof(StoredCell) == 8);

inline constexpr int stored_rows = 25, stored_columns = 80;

}  // namespace bench
