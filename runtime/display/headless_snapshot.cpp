// Snapshots of the display for tests: UTF-8 rows and attribute grids.
#include <cstdio>

#include "engine.h"
#include "headless_backend.h"
#include "runtime/cp437.h"

namespace rt::headless {

namespace {
bool on_display(int row, int column) { return row >= 1 && row <= rows && column >= 1 && column <= columns; }
}  // namespace

std::string Snapshot::row_text(int row) const { return text(row, 1, columns); }

// Positions off the display are left out, not filled with blanks, so the result can be shorter
// than length: from column columns - 1 with length 5 it holds two characters. A character may take
// several bytes in UTF-8.
std::string Snapshot::text(int row, int column, int length) const {
    std::string out;
    for (int c = column; c < column + length; ++c)
        if (on_display(row, c))
            cp437::append_utf8(out, cp437::to_unicode(ch[std::size_t(row - 1)][std::size_t(c - 1)]));
    return out;
}

// Rows and columns count from 1, the arrays from 0. Off the display the result is 0, which a cell
// can hold as well.
std::uint8_t Snapshot::character(int row, int column) const {
    return on_display(row, column) ? ch[std::size_t(row - 1)][std::size_t(column - 1)] : 0;
}

std::uint8_t Snapshot::attribute(int row, int column) const {
    return on_display(row, column) ? attr[std::size_t(row - 1)][std::size_t(column - 1)] : 0;
}

std::string Snapshot::dump() const {
    std::string out;
    char label[8];
    for (int r = 1; r <= rows; ++r) {
        std::snprintf(label, sizeof label, "%2d|", r);
        out += label + row_text(r) + "|\n";
    }
    return out;
}

std::string Snapshot::attribute_dump() const {
    std::string out;
    // Three characters and the closing zero: just enough for a two-digit row number with its bar,
    // and for the two hex digits of an attribute.
    char hex[4];
    for (int r = 1; r <= rows; ++r) {
        std::snprintf(hex, sizeof hex, "%2d|", r);
        out += hex;
        for (int c = 1; c <= columns; ++c) {
            std::snprintf(hex, sizeof hex, "%02X", attribute(r, c));
            out += hex;
        }
        out += "\n";
    }
    return out;
}

// Off the display this gives a default rendition, with no lookup in the grids.
monochrome::Rendition Snapshot::rendition(int row, int column, bool has_dim) const {
    if (!on_display(row, column)) return {};
    const std::size_t r = std::size_t(row - 1), c = std::size_t(column - 1);
    return monochrome::rendition(attr[r][c], contrast[r][c], against[r][c], has_dim);
}

std::string Snapshot::rendition_dump(bool has_dim) const {
    std::string out;
    char label[8];
    for (int r = 1; r <= rows; ++r) {
        std::snprintf(label, sizeof label, "%2d|", r);
        out += label;
        for (int c = 1; c <= columns; ++c) {
            const monochrome::Rendition m = rendition(r, c, has_dim);
            // One hex digit for each cell: reverse 1, bold 2, underline 4, dim 8, so bold and
            // reversed shows as 3. An invisible cell shows as i whatever its other bits are.
            const int bits = (m.reverse ? 1 : 0) | (m.bold ? 2 : 0) | (m.underline ? 4 : 0) | (m.dim ? 8 : 0);
            out += m.invisible ? 'i' : "0123456789abcdef"[bits];
        }
        out += "\n";
    }
    return out;
}

// Takes the engine's frame as it stands now, whereas the backend's checks see the frame that was
// last presented.
Snapshot snapshot() { return display::snapshot_of(display::engine().display); }

}  // namespace rt::headless

namespace rt::display {

// Copies the cells into separate grids, so later painting does not change a snapshot already
// taken. The cursor position is passed on as it is.
headless::Snapshot snapshot_of(const Frame& f) {
    headless::Snapshot s;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            s.ch[std::size_t(r)][std::size_t(c)] = f.cells[r][c].ch;
            s.attr[std::size_t(r)][std::size_t(c)] = f.cells[r][c].attr;
            s.contrast[std::size_t(r)][std::size_t(c)] = f.cells[r][c].contrast;
            s.against[std::size_t(r)][std::size_t(c)] = f.cells[r][c].against;
        }
    s.cursor_row = f.cursor_row;
    s.cursor_column = f.cursor_column;
    return s;
}

}  // namespace rt::display
