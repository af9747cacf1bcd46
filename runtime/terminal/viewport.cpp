/*
 * Scrolls the first shown row just far enough to bring the window, or else the focus, into view.
 */
#include <algorithm>

#include "runtime/terminal_mapping.h"

namespace rt::terminal {

int first_shown_row(int first, int visible_rows, display::Rows window, display::Rows focus) {
    const int height = std::clamp(visible_rows, 1, display::rows);
    const int last_first = display::rows - height + 1;
    auto fits = [height](display::Rows r) { return !r.empty() && r.last - r.first + 1 <= height; };
    display::Rows keep = fits(window) ? window : focus;
    if (!keep.empty()) {
        // A focus too tall keeps its top rows: height 3 turns 5-9 into 5-7.
        if (!fits(keep)) keep.last = keep.first + height - 1;
        if (keep.first < first) first = keep.first;
        else if (keep.last > first + height - 1) first = keep.last - height + 1;
    }
    // Bounds the caller's first even when both ranges are empty.
    return std::clamp(first, 1, last_first);
}

}  // namespace rt::terminal
