// Painting in display coordinates, clipped to the display, and the positions the
// procedures paint at.
//
// The normal colour (set_colour(-1)) is built for marks drawn over a screen, such as
// the colour picker's frame: show_text then keeps each cell's background and writes
// in black or light white, whichever stands out on it, so the mark is clearly
// visible on any colour it falls on. paint_area in the normal colour gives the cells
// back the colours the screen laid there. blank_area gives the cells back exactly
// what the screen laid there (its blanks, texts and fields, in their colours), so
// erasing a mark brings back what was shown before it.
#include <algorithm>

#include "engine.h"

namespace rt::display {
namespace {

// Background brightness in the VGA palette: black stands out on the light ones,
// light white on the others.
bool light_background(std::uint8_t attr) {
    switch (attr >> 4) {
    case 7:
    case 10:
    case 11:
    case 12:
    case 13:
    case 14:
    case 15: return true;
    default: return false;
    }
}

template <class F>
void each_cell(int row, int column, int height, int width, F f) {
    const int r0 = std::max(row, 1), r1 = std::min(row + height - 1, rows);
    const int c0 = std::max(column, 1), c1 = std::min(column + width - 1, columns);
    for (int r = r0; r <= r1; ++r)
        for (int c = c0; c <= c1; ++c) f(r, c, engine().display.cells[r - 1][c - 1]);
}

}  // namespace

std::uint8_t contrasting(std::uint8_t existing) {
    const std::uint8_t bg = existing & 0xF0;
    return std::uint8_t(bg | (light_background(existing) ? 0x00 : 0x0F));
}

}  // namespace rt::display

namespace rt {
using namespace display;

void show_text(std::string_view text, int row, int column) {
    if (row < 1 || row > rows) return;
    Engine& e = engine();
    for (std::size_t i = 0; i < text.size(); ++i) {
        const long c = long(column) + long(i);
        if (c < 1) continue;
        if (c > columns) break;
        Cell& cell = e.display.cells[row - 1][c - 1];
        cell = Cell{std::uint8_t(text[i]), e.colour < 0 ? contrasting(cell.attr) : std::uint8_t(e.colour)};
    }
}

void set_colour(int attribute) { engine().colour = attribute < 0 ? -1 : (attribute & 0xFF); }

void paint_area(int row, int column, int height, int width) {
    const int colour = engine().colour;
    each_cell(row, column, height, width, [colour](int r, int c, Cell& cell) {
        if (colour >= 0) {
            cell = Cell{cell.ch, std::uint8_t(colour)};
            return;
        }
        const Cell laid = laid_cell(r, c);  // its colour, and what that colour sets it apart from
        cell = Cell{cell.ch, laid.attr, laid.contrast, laid.against};
    });
}

void blank_area(int row, int column, int height, int width) {
    each_cell(row, column, height, width, [](int r, int c, Cell& cell) { cell = laid_cell(r, c); });
}

int cursor_row() {
    const Engine& e = engine();
    if (e.display.cursor_row != 0) return e.display.cursor_row;
    const Screen* s = top_screen();
    return s != nullptr && s->has_field(s->focus) ? s->top + s->field(s->focus).row - 1 : 0;
}

int cursor_column() {
    const Engine& e = engine();
    if (e.display.cursor_column != 0) return e.display.cursor_column;
    const Screen* s = top_screen();
    return s != nullptr && s->has_field(s->focus) ? s->left + s->field(s->focus).column - 1 : 0;
}

int window_row() {
    const Screen* s = top_screen();
    return s == nullptr ? 0 : s->top;
}

int window_column() {
    const Screen* s = top_screen();
    return s == nullptr ? 0 : s->left;
}

int field_row(int field) {
    const Screen* s = top_screen();
    return s != nullptr && s->has_field(field) ? s->top + s->field(field).row - 1 : 0;
}

int field_column(int field) {
    const Screen* s = top_screen();
    return s != nullptr && s->has_field(field) ? s->left + s->field(field).column - 1 : 0;
}

}  // namespace rt
