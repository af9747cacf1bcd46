// Editing an entry field in place: the keys change the bound variable itself, so a
// redraw or a procedure reading it always sees what the user typed. Only the
// field's shown width is edited (the picture may show less than the variable holds);
// typing inserts at the cursor and is refused when the last shown column is taken.
#include <algorithm>

#include "engine.h"
#include "runtime/keys.h"

namespace rt::display {

namespace {

int edit_width(const Screen& s, int n) {
    const screens::Field& f = s.field(n);
    const std::optional<TextRef>& t = s.text[std::size_t(n - 1)];
    const int shown = f.picture_width > 0 ? f.picture_width : f.width;
    return t ? std::min<int>(shown, int(t->size())) : 0;
}

// Columns up to the last non-blank one.
int used_length(const TextRef& t, int width) {
    int len = width;
    while (len > 0 && (t.data()[len - 1] == ' ' || t.data()[len - 1] == '\0')) --len;
    return len;
}

}  // namespace

void cursor_to_end(Screen& s, int n) {
    if (!is_entry(s, n)) return;
    const std::optional<TextRef>& t = s.text[std::size_t(n - 1)];
    s.state[std::size_t(n - 1)].cursor = t ? used_length(*t, edit_width(s, n)) : 0;
}

void place_entry_cursor(Screen& s, int n, int column_in_field) {
    const std::optional<TextRef>& t = s.text[std::size_t(n - 1)];
    if (!t) return;
    s.state[std::size_t(n - 1)].cursor = std::clamp(column_in_field, 0, used_length(*t, edit_width(s, n)));
    update_cursor();
}

bool edit_entry(Screen& s, int n, int key) {
    const std::optional<TextRef>& t = s.text[std::size_t(n - 1)];
    const int w = edit_width(s, n);
    int& cur = s.state[std::size_t(n - 1)].cursor;
    const bool printable = (key >= 32 && key <= 126) || (key >= 128 && key <= 255);
    if (!printable && key != key::left && key != key::right && key != key::home && key != key::end &&
        key != key::backspace && key != key::del)
        return false;
    if (!t || w == 0) return true;  // an unbound field uses its keys and changes nothing
    char* d = t->data();
    for (int i = 0; i < w; ++i)
        if (d[i] == '\0') d[i] = ' ';  // a variable that still holds zero bytes edits as blanks
    const int len = used_length(*t, w);
    cur = std::clamp(cur, 0, w);  // may stand in the blanks after the text, after a typed blank
    if (printable) {
        if (d[w - 1] != ' ' || cur >= w) return true;  // no room: the field is full
        std::copy_backward(d + cur, d + w - 1, d + w);
        d[cur++] = char(key);
    } else if (key == key::left) {
        cur = std::max(0, cur - 1);
    } else if (key == key::right) {
        cur = std::min(std::max(len, cur), cur + 1);
    } else if (key == key::home) {
        cur = 0;
    } else if (key == key::end) {
        cur = len;
    } else if (key == key::backspace) {
        if (cur == 0) return true;
        std::copy(d + cur, d + w, d + cur - 1);
        d[w - 1] = ' ';
        --cur;
    } else if (key == key::del) {
        if (cur >= len) return true;
        std::copy(d + cur + 1, d + w, d + cur);
        d[w - 1] = ' ';
    }
    draw_field(s, n, engine().display);
    update_cursor();
    return true;
}

}  // namespace rt::display
