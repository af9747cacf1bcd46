#pragma once
#include <string>

#include "terminal_sequences.h"

namespace rt::terminal {

// The shortest bytes that take the cursor from (row, column) to (to_row, to_column), all
// from 0; row or column -1 when the cursor's place is not known in it. Among: the
// absolute move, home, and a vertical part (relative by one or n, to a row, none) with
// a horizontal part (relative by one or n, to a column, carriage return and onwards,
// none). newline_returns: a line feed also returns the cursor to the first column.
std::string cheapest_motion(Sequences& seq, int row, int column, int to_row, int to_column, bool newline_returns);

}  // namespace rt::terminal
