// Drawing a window and its fields from their variables, in the colour slots of the
// field's state: normal, focused or disabled (and the hot-key letter of a button).
// Every cell not drawn in the normal slot is marked with the slot it stands apart
// from, so that a terminal without colours can keep the two apart (monochrome.h).
#include <algorithm>

#include "engine.h"
#include "runtime/queues.h"

namespace rt::display {

namespace {

using monochrome::Contrast;

// Rows and columns count from 1. Cells beyond the display are dropped here, so the drawing loops
// can run over a window that hangs past an edge.
void put(Frame& onto, int row, int column, Cell cell) {
    if (row >= 1 && row <= rows && column >= 1 && column <= columns) onto.cells[row - 1][column - 1] = cell;
}

std::uint8_t shown(std::uint8_t ch) { return ch == 0 ? std::uint8_t(' ') : ch; }

int data_width(const screens::Field& f) { return f.picture_width > 0 ? f.picture_width : f.width; }

// Disabled is tested before focus, so a disabled field keeps the disabled slot even while it is
// the focus. A colour slot the field lacks falls back to normal.
void draw_data(const Screen& s, int n, Frame& onto) {
    const screens::Field& f = s.field(n);
    const FieldState& st = s.state[std::size_t(n - 1)];
    const std::uint8_t normal = slot(f, 0, s.model.window_colour);
    std::uint8_t attr = normal;
    Contrast contrast = Contrast::none;
    if (!st.enabled) {
        attr = slot(f, 2, normal);
        contrast = Contrast::disabled;
    } else if (s.focus == n) {
        attr = slot(f, 1, normal);
        contrast = Contrast::focus;
    }
    const std::optional<TextRef>& text = s.text[std::size_t(n - 1)];
    const int w = data_width(f);
    for (int i = 0; i < w; ++i) {
        std::uint8_t ch = ' ';
        // Columns past the end of the variable stay blank, as does the whole field when no
        // variable is bound.
        if (text && std::size_t(i) < text->size()) ch = shown(std::uint8_t(text->data()[i]));
        put(onto, s.top + f.row - 1, s.left + f.column - 1 + i, Cell{ch, attr, contrast, normal});
    }
}

void draw_list(const Screen& s, int n, Frame& onto) {
    const screens::Field& f = s.field(n);
    const FieldState& st = s.state[std::size_t(n - 1)];
    const std::uint8_t normal = slot(f, 0, s.model.window_colour);
    const std::uint8_t highlighted = slot(f, 1, normal);
    const std::uint8_t disabled = slot(f, 2, normal);
    QueueControlBlock* q = s.queue[std::size_t(n - 1)];
    for (int line = 0; line < f.height; ++line) {
        const int entry = st.top + line;
        std::span<const std::uint8_t> bytes;
        // A highlight of 0 means an empty list, so the queue is not read and every line comes out
        // blank.
        if (q != nullptr && st.highlight > 0) bytes = queue_entry(*q, entry);
        std::uint8_t attr = normal;
        Contrast contrast = Contrast::none;
        if (!st.enabled) {
            attr = disabled;
            contrast = Contrast::disabled;
        } else if (!bytes.empty() && entry == st.highlight) {
            // The highlight shows whether or not the list has the focus, unlike the focus slot of
            // data fields and buttons.
            attr = highlighted;
            contrast = Contrast::focus;
        }
        for (int i = 0; i < f.width; ++i) {
            // Skips the first text_start bytes of the entry. With text_start 4, width 8 and a
            // 10-byte entry, the first six columns show bytes 4 to 9 and the last two are blank.
            const std::size_t at = std::size_t(f.text_start) + std::size_t(i);
            const std::uint8_t ch = at < bytes.size() ? shown(bytes[at]) : std::uint8_t(' ');
            put(onto, s.top + f.row - 1 + line, s.left + f.column - 1 + i, Cell{ch, attr, contrast, normal});
        }
    }
}

void draw_button(const Screen& s, int n, Frame& onto) {
    const screens::Field& f = s.field(n);
    const FieldState& st = s.state[std::size_t(n - 1)];
    const bool focused = s.focus == n;
    const std::uint8_t normal = slot(f, 0, s.model.window_colour), normal_hot = slot(f, 3, normal);
    // The text and the hot-key letter, each with what it stands apart from.
    Cell text{' ', normal}, hot{' ', normal_hot, Contrast::hot_key, normal};
    if (!st.enabled) {
        // A disabled button loses its separate hot-key colour, since letter and text share one
        // cell.
        text = hot = Cell{' ', slot(f, 2, normal), Contrast::disabled, normal};
    } else if (focused) {
        text = Cell{' ', slot(f, 1, normal), Contrast::focus, normal};
        // The focused letter stands apart from the unfocused letter's colour, not from that of the
        // text, and takes the focused text's colour when slot 4 is absent.
        hot = Cell{' ', slot(f, 4, text.attr), Contrast::focus, normal_hot};
    }
    // The index counts drawn characters, the same way hot_letter does, so the letter coloured is
    // the one that responds. In "E&xit" with hotkey_index 1, E has index 0, the mark is skipped
    // and x at index 1 is drawn hot.
    int column = s.left + f.column - 1, index = 0;
    for (std::size_t i = 0; i < f.text.size(); ++i) {
        if (f.text[i] == '&' && i + 1 < f.text.size()) continue;  // marks the next letter, takes no column
        Cell cell = index == f.hotkey_index ? hot : text;
        cell.ch = shown(std::uint8_t(f.text[i]));
        put(onto, s.top + f.row - 1, column++, cell);
        ++index;
    }
}

}  // namespace

std::uint8_t slot(const screens::Field& f, std::size_t i, std::uint8_t fallback) {
    return i < f.colours.size() ? f.colours[i] : fallback;
}

// Lays only the model's static cells. Fields have to be drawn afterwards, or these cells would
// cover them.
void lay_window(const Screen& s, Frame& onto) {
    for (int r = 1; r <= s.model.height; ++r)
        for (int c = 1; c <= s.model.width; ++c) {
            const screens::Cell& cell = s.model.at(r, c);
            put(onto, s.top + r - 1, s.left + c - 1, Cell{cell.ch, cell.attr});
        }
}

void draw_field(Screen& s, int n, Frame& onto) {
    if (!s.has_field(n)) return;
    switch (s.field(n).kind) {
    case screens::FieldKind::data: draw_data(s, n, onto); break;
    case screens::FieldKind::list:
        // Must come before drawing, because draw_list takes top and highlight as they stand. It
        // can change the field's state, which is why the screen is not const.
        clamp_list(s, n);
        draw_list(s, n, onto);
        break;
    case screens::FieldKind::button: draw_button(s, n, onto); break;
    }
}

void draw_fields(Screen& s, int first, int last) {
    const int count = int(s.model.fields.size());
    // The pair 0, 0 stands for all fields. Other bounds are cut to the existing ones: with five
    // fields, 3 to 99 draws 3 to 5, and a reversed range draws nothing.
    if (first == 0 && last == 0) {
        first = 1;
        last = count;
    }
    first = std::max(first, 1);
    last = std::min(last, count);
    if (s.open)
        for (int n = first; n <= last; ++n) draw_field(s, n, engine().display);
    update_cursor();
}

// Rebuilds the cell from the model and the field's present contents instead of reading the
// display, so anything painted over it since is left out. The position must lie on the display, as
// it indexes the frames directly.
Cell laid_cell(int row, int column) {
    Screen* s = top_screen();
    if (s == nullptr) return Cell{};
    const bool inside =
        row >= s->top && row < s->top + s->model.height && column >= s->left && column < s->left + s->model.width;
    if (!inside) return s->under.cells[row - 1][column - 1];
    const int n = field_at(*s, row, column);
    if (n != 0) {
        // The field is drawn into a throwaway frame at its usual place, so the same coordinates
        // pick out the cell and the display stays untouched.
        Frame scratch;
        draw_field(*s, n, scratch);
        return scratch.cells[row - 1][column - 1];
    }
    const screens::Cell& c = s->model.at(row - s->top + 1, column - s->left + 1);
    return Cell{c.ch, c.attr};
}

void update_cursor() {
    Engine& e = engine();
    // Row 0 means no cursor. Clearing it first lets the early return leave none when the focus is
    // not on an entry field that can take it.
    e.display.cursor_row = e.display.cursor_column = 0;
    Screen* s = top_screen();
    if (s == nullptr || !is_entry(*s, s->focus) || !takes_focus(*s, s->focus)) return;
    const screens::Field& f = s->field(s->focus);
    const int w = std::max(1, data_width(f));
    // In a full field the edit position may stand one past the last column. With width 8 and
    // position 8, the offset becomes 7 and the cursor stays on the last character.
    const int at = std::min(s->state[std::size_t(s->focus - 1)].cursor, w - 1);
    e.display.cursor_row = s->top + f.row - 1;
    e.display.cursor_column = s->left + f.column - 1 + at;
}

}  // namespace rt::display

namespace rt {

// Works on the topmost open screen and does nothing when there is none.
void display_fields(int first, int last) {
    if (display::Screen* s = display::top_screen()) display::draw_fields(*s, first, last);
}

}  // namespace rt
