/*
 * Draws a box of line characters in the cells around a one-row item and later blanks those same
 * cells, working from the position that drawing returned.
 */
#include "selection_frame.h"

#include <string>

#include "runtime/screens.h"

namespace kromat01 {

namespace {
// Code page 437 line-drawing characters.
constexpr char top_left = '\xDA', top_right = '\xBF', bottom_left = '\xC0', bottom_right = '\xD9';
constexpr char horizontal = '\xC4', vertical = '\xB3';

std::string edge(char left, char right, int width) {
    // Two columns more than the item, for the corners: width 1 gives three characters, width 4
    // gives six.
    std::string s(std::size_t(width + 2), horizontal);
    s.front() = left;
    s.back() = right;
    return s;
}
}  // namespace

FramePosition draw_frame(int row, int column, int width, FrameOrder order) {
    const auto top = [&] { rt::show_text(edge(top_left, top_right, width), row - 1, column - 1); };
    const auto bottom = [&] { rt::show_text(edge(bottom_left, bottom_right, width), row + 1, column - 1); };
    if (order == FrameOrder::top_first) top();
    else bottom();
    rt::show_text(std::string(1, vertical), row, column - 1);
    rt::show_text(std::string(1, vertical), row, column + width);
    if (order == FrameOrder::top_first) bottom();
    else top();
    // An item on row 4 is remembered as 5, so erase_frame counts upward: bottom 5, sides 4, top 3.
    return FramePosition{row + 1, column, width};
}

void erase_frame(const std::optional<FramePosition>& frame) {
    if (!frame) return;
    const int v = frame->below_row, w = frame->column, span = frame->width + 2;
    rt::blank_area(v, w - 1, 1, span);
    // Only the two side cells are blanked on this row, so the item's own text survives.
    rt::blank_area(v - 1, w - 1, 1, 1);
    rt::blank_area(v - 1, w + frame->width, 1, 1);
    rt::blank_area(v - 2, w - 1, 1, span);
}

}  // namespace kromat01
