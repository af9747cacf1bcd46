// Lists: the highlighted entry of the list's queue, the entry on its first line, and
// the moves of Up, Down, PgUp, PgDn, Home, End and the wheel. The highlight always
// stays on an entry (0 only while the queue is empty) and in view.
#include <algorithm>

#include "engine.h"
#include "runtime/display_internal.h"
#include "runtime/keys.h"
#include "runtime/queues.h"

namespace rt::display {

namespace {

bool is_list(const Screen& s, int n) { return s.has_field(n) && s.field(n).kind == screens::FieldKind::list; }

// Gives the top screen only if field n on it is a list, else null; the functions that take a field
// number from outside rely on this before they index the state.
Screen* list_screen(int n) {
    Screen* s = top_screen();
    return s != nullptr && is_list(*s, n) ? s : nullptr;
}

// Scrolls no further than needed: with 5 lines, top 1 and highlight 8, top becomes 4 and the
// highlight is on the last line.
void keep_in_view(Screen& s, int n) {
    FieldState& st = s.state[std::size_t(n - 1)];
    const int h = std::max(1, s.field(n).height);
    const int count = list_count(s, n);
    if (st.highlight > 0) {
        if (st.highlight < st.top) st.top = st.highlight;
        if (st.highlight >= st.top + h) st.top = st.highlight - h + 1;
    }
    // Keeps the last page full: 12 entries on 5 lines allow a top of at most 8. A list shorter
    // than its field starts at 1.
    st.top = std::clamp(st.top, 1, std::max(1, count - h + 1));
}

}  // namespace

int list_count(const Screen& s, int n) {
    QueueControlBlock* q = s.queue[std::size_t(n - 1)];
    return q == nullptr ? 0 : int(queue_count(*q));
}

// The queue can change without the list being told, so the functions here call this before they
// rely on the highlight. Once an empty queue gets entries, a highlight of 0 becomes 1.
void clamp_list(Screen& s, int n) {
    if (!is_list(s, n)) return;
    FieldState& st = s.state[std::size_t(n - 1)];
    const int count = list_count(s, n);
    st.highlight = count == 0 ? 0 : std::clamp(st.highlight, 1, count);
    keep_in_view(s, n);
}

// With edge events on, the paging keys, Home, End and the wheel count as edge keys wherever the
// highlight is; Up and Down do so only at the first and last entry. The caller must pass a valid
// field number, as the state is indexed unchecked.
bool is_edge_key(const Screen& s, int n, int key) {
    const FieldState& st = s.state[std::size_t(n - 1)];
    if (!st.edge_events) return false;
    switch (key) {
    case key::page_up:
    case key::page_down:
    case key::home:
    case key::end:
    case key::wheel_up:
    case key::wheel_down: return true;
    case key::up: return st.highlight <= 1;
    case key::down: return st.highlight >= list_count(s, n);
    default: return false;
    }
}

// Returns whether the highlight or the top line changed, so a key at the end of the list gives
// false. The clamp comes first so that the values compared are valid for the queue as it is now.
bool move_list(Screen& s, int n, int key) {
    clamp_list(s, n);
    FieldState& st = s.state[std::size_t(n - 1)];
    const int count = list_count(s, n);
    if (count == 0) return false;
    const int h = std::max(1, s.field(n).height);
    const int before = st.highlight, top_before = st.top;
    switch (key) {
    case key::up:
    case key::wheel_up: st.highlight -= 1; break;
    case key::down:
    case key::wheel_down: st.highlight += 1; break;
    case key::page_up:
        st.highlight -= h;
        st.top -= h;
        break;
    // Both move by a page so that the highlight keeps its line: with 5 lines and 20 entries, top 6
    // and highlight 8 become 11 and 13. With 12 entries the limits below make them 8 and 12.
    case key::page_down:
        st.highlight += h;
        st.top += h;
        break;
    case key::home: st.highlight = 1; break;
    case key::end: st.highlight = count; break;
    default: return false;
    }
    st.highlight = std::clamp(st.highlight, 1, count);
    keep_in_view(s, n);
    if (s.open) draw_field(s, n, engine().display);
    return st.highlight != before || st.top != top_before;
}

void set_list_edge_events(int field, bool on) {
    if (Screen* s = list_screen(field)) s->state[std::size_t(field - 1)].edge_events = on;
}

bool list_edge_event() { return engine().event_kind == EventKind::list_edge; }

int list_highlight(int field) {
    Screen* s = list_screen(field);
    if (s == nullptr) return 0;
    clamp_list(*s, field);
    return s->state[std::size_t(field - 1)].highlight;
}

void set_list_highlight(int field, int entry) {
    Screen* s = list_screen(field);
    if (s == nullptr) return;
    s->state[std::size_t(field - 1)].highlight = entry;
    clamp_list(*s, field);
    if (s->open) draw_field(*s, field, engine().display);
}

int list_top(int field) {
    Screen* s = list_screen(field);
    if (s == nullptr) return 0;
    clamp_list(*s, field);
    return s->state[std::size_t(field - 1)].top;
}

// The highlight is pulled into the lines now shown, since keep_in_view would otherwise scroll back
// to it: with 20 entries on 5 lines and highlight 3, asking for top 10 moves the highlight to 10
// too.
void set_list_top(int field, int entry) {
    Screen* s = list_screen(field);
    if (s == nullptr) return;
    FieldState& st = s->state[std::size_t(field - 1)];
    const int h = std::max(1, s->field(field).height);
    const int count = list_count(*s, field);
    st.top = std::clamp(entry, 1, std::max(1, count - h + 1));
    if (st.highlight > 0) st.highlight = std::clamp(st.highlight, st.top, std::min(count, st.top + h - 1));
    clamp_list(*s, field);
    if (s->open) draw_field(*s, field, engine().display);
}

int list_height(int field) {
    Screen* s = list_screen(field);
    return s == nullptr ? 0 : s->field(field).height;
}

}  // namespace rt::display

namespace rt {
using namespace display;

// The focused list, else the list the last event came from, else the screen's first
// list: a procedure asks for the highlighted line also after a button press.
int list_choice() {
    Screen* s = top_screen();
    if (s == nullptr) return 0;
    int n = 0;
    // The event field's number is kept by the engine and not by the screen, so it is checked
    // against this screen before use, as the focus is.
    if (s->has_field(s->focus) && s->field(s->focus).kind == screens::FieldKind::list) n = s->focus;
    else if (s->has_field(engine().event_field) && s->field(engine().event_field).kind == screens::FieldKind::list)
        n = engine().event_field;
    else
        for (int i = 1; i <= int(s->model.fields.size()) && n == 0; ++i)
            if (s->field(i).kind == screens::FieldKind::list) n = i;
    if (n == 0) return 0;
    // Brings the highlight within the queue's present length before it is returned; an empty list
    // gives 0.
    clamp_list(*s, n);
    return s->state[std::size_t(n - 1)].highlight;
}

}  // namespace rt
