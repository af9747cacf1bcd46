// Which fields take the focus and where Tab, Shift-Tab and the arrow keys move it.
//
// A data field takes the focus when it takes input (flag 0x0040) and is not a
// show-only field (0x0200); lists and buttons always do. Disabled fields never do.
// Tab and Shift-Tab go round the fields in field order. The arrow keys between
// buttons go to the nearest field in that direction on the display: the distance
// along the direction counts once, the offset across it twice, so the grid's cells
// reach their visual neighbours, also across the gap between its two halves. Between
// fields equally near, the one whose middle lies nearer in line wins, so that buttons
// on rows of their own, not lined up, are reached the way they look.
#include <algorithm>
#include <climits>
#include <cstdlib>

#include "engine.h"
#include "runtime/keys.h"

namespace rt::display {

namespace {

struct Rect {
    int top, left, bottom, right;  // window coordinates, inclusive
};

Rect rect_of(const screens::Field& f) {
    const int w = std::max(1, f.width), h = std::max(1, f.height);
    return Rect{f.row, f.column, f.row + h - 1, f.column + w - 1};
}

// Gap between two ranges on one axis: 0 when they overlap.
int gap(int a0, int a1, int b0, int b1) {
    if (b1 < a0) return a0 - b1;
    if (b0 > a1) return b0 - a1;
    return 0;
}

}  // namespace

bool is_entry(const Screen& s, int n) {
    if (!s.has_field(n)) return false;
    const screens::Field& f = s.field(n);
    return f.kind == screens::FieldKind::data && (f.flags & flag::input) != 0 && (f.flags & flag::show_only) == 0;
}

bool takes_focus(const Screen& s, int n) {
    if (!s.has_field(n) || !s.state[std::size_t(n - 1)].enabled) return false;
    return s.field(n).kind != screens::FieldKind::data || is_entry(s, n);
}

int next_focusable(const Screen& s, int from, int step) {
    const int count = int(s.model.fields.size());
    if (count == 0) return 0;
    int n = from;
    for (int i = 0; i < count; ++i) {
        n += step;
        if (n > count) n = 1;
        if (n < 1) n = count;
        if (takes_focus(s, n)) return n;
    }
    return 0;
}

int spatial_neighbour(const Screen& s, int from, int key) {
    if (!s.has_field(from)) return 0;
    const Rect a = rect_of(s.field(from));
    int best = 0, best_score = INT_MAX, best_centres = INT_MAX;
    for (int n = 1; n <= int(s.model.fields.size()); ++n) {
        if (n == from || !takes_focus(s, n)) continue;
        const Rect b = rect_of(s.field(n));
        int along = 0, across = 0, centres = 0;
        if (key == key::right || key == key::left) {
            along = key == key::right ? b.left - a.right : a.left - b.right;
            across = gap(a.top, a.bottom, b.top, b.bottom);
            centres = std::abs((a.top + a.bottom) - (b.top + b.bottom));
        } else if (key == key::down || key == key::up) {
            along = key == key::down ? b.top - a.bottom : a.top - b.bottom;
            across = gap(a.left, a.right, b.left, b.right);
            centres = std::abs((a.left + a.right) - (b.left + b.right));
        } else return 0;
        if (along <= 0) continue;
        // Of two fields equally near, the one more nearly in line with this one: Down
        // from a button over the end of one button and most of another goes to the other.
        const int score = along + 2 * across;
        if (score < best_score || (score == best_score && centres < best_centres)) {
            best_score = score;
            best_centres = centres;
            best = n;
        }
    }
    return best;
}

int first_blank_required(const Screen& s) {
    for (int n = 1; n <= int(s.model.fields.size()); ++n) {
        if ((s.field(n).flags & flag::required) == 0 || !takes_focus(s, n) || !is_entry(s, n)) continue;
        const std::optional<TextRef>& t = s.text[std::size_t(n - 1)];
        if (t && !t->is_set()) return n;
    }
    return 0;
}

void set_focus(Screen& s, int n) {
    const int old = s.focus;
    s.focus = n;
    if (old != n && is_entry(s, n)) cursor_to_end(s, n);
    if (s.open) {
        if (old != 0) draw_field(s, old, engine().display);
        if (n != 0) draw_field(s, n, engine().display);
    }
    update_cursor();
}

int field_at(const Screen& s, int row, int column) {
    const int r = row - s.top + 1, c = column - s.left + 1;
    for (int n = 1; n <= int(s.model.fields.size()); ++n) {
        const Rect b = rect_of(s.field(n));
        if (r >= b.top && r <= b.bottom && c >= b.left && c <= b.right) return n;
    }
    return 0;
}

}  // namespace rt::display

namespace rt {
using namespace display;

// A field that cannot take the focus hands it on to the next one that can.
void select_field(int field) {
    Screen* s = top_screen();
    if (s == nullptr) return;
    if (field != 0 && !takes_focus(*s, field)) field = s->has_field(field) ? next_focusable(*s, field, +1) : s->focus;
    set_focus(*s, field);
}

int focused_field() {
    const Screen* s = top_screen();
    return s == nullptr ? 0 : s->focus;
}

int event_field() { return engine().event_field; }

namespace {
void set_enabled(int first, int last, bool on) {
    Screen* s = top_screen();
    if (s == nullptr) return;
    const int count = int(s->model.fields.size());
    if (first == 0 && last == 0) {
        first = 1;
        last = count;
    }
    for (int n = std::max(first, 1); n <= std::min(last, count); ++n) {
        s->state[std::size_t(n - 1)].enabled = on;
        if (s->open) draw_field(*s, n, engine().display);
    }
    update_cursor();
}
}  // namespace

void disable_fields(int first, int last) { set_enabled(first, last, false); }
void enable_fields(int first, int last) { set_enabled(first, last, true); }

}  // namespace rt
