#pragma once
#include <array>
#include <cstddef>
#include <string>

#include "terminal_sequences.h"

namespace rt::terminal {

// One step of a cursor motion: a capability and its count or place.
struct MotionStep {
    enum Kind : std::uint8_t { none, cup, home, cr, hpa, vpa, cuf, cub, cuu, cud, cuf1, cub1, cuu1, cud1 };
    Kind kind = none;
    int first = 0, second = 0;  // the place (from 0), or for the "by one" steps how many of them
};

struct Motion {
    std::array<MotionStep, 3> steps{};
    std::size_t size = 0;
    bool found = false;
};

// The shortest way to take the cursor from (row, column) to (to_row, to_column), all
// from 0; row or column -1 when the cursor's place is not known in it. Among: the
// absolute move, home, and a vertical part (relative by one or n, to a row, none) with
// a horizontal part (relative by one or n, to a column, carriage return and onwards,
// none). newline_returns: a line feed also returns the cursor to the first column.
Motion cheapest_motion(Sequences& seq, int row, int column, int to_row, int to_column, bool newline_returns);

void append_motion(Sequences& seq, std::string& out, const Motion& motion);

}  // namespace rt::terminal
