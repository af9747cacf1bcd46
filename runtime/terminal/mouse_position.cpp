#include "runtime/display_backend.h"
#include "runtime/terminal_mapping.h"

namespace rt::terminal {

std::optional<DisplayCell> mouse_cell(int y, int x, int top, int left) {
    // Compared in a wider type: y and x come from the terminal's bytes, and y - top + 1
    // in int overflows for a report near INT_MAX.
    const long long row = (long long)y - top + 1;
    const long long column = (long long)x - left + 1;
    if (row < 1 || row > display::rows || column < 1 || column > display::columns) return std::nullopt;
    return DisplayCell{int(row), int(column)};
}

}  // namespace rt::terminal
