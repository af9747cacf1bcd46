// accept-event and what each key, click and wheel turn does on the topmost screen.
//
// The wait ends when:
//  - the focus moves (Tab, Shift-Tab, arrows between buttons, Enter, Up or Down in
//    an entry field, a click): event_field() is the field left, so an entry field
//    reports its completion. A button that is merely left reports 0 instead: every
//    procedure treats its button's number as "pressed", so reporting a button on Tab
//    would act on a button nobody pressed;
//  - a list's highlight moves (keys, a click on a line, the wheel over the list or,
//    elsewhere, on the focused list; the wheel does not move the focus): the list is
//    the event field;
//  - a button is pressed (Enter, Space, its hot key: Alt+letter, or the plain letter
//    where the focused field takes no text; a click): the button is the event field
//    and key_code() its key code, or else the code of the key or click that pressed
//    it. When the focus was on an entry field, the entry's completion is reported
//    first and the press at the next wait. A button flagged 0x0001 is not pressed
//    while a data field flagged 0x0001 is blank: the focus goes to that field instead;
//  - any other key: its code, with the focused field as event field, or 0 when that
//    field is a button (a key that presses nothing must not act as the button).
// A key with nothing to act on (Tab with one field to go to, an arrow without a
// neighbour, a list move at its end) is used up and the wait goes on.
// The Alt+letter of a prompt moves the focus to the field the prompt labels (the
// first one after it that can take the focus).
// Alerted keys end the wait before a field can use them, except that Enter or
// Space on a focused button still presses that button (Enter on a Cancel button
// must cancel, whatever keys are alerted).
// Ctrl-C is taken as Esc: it backs out of the window in front as Esc does there (the
// record form, the colour picker and the message boxes cancel), one window at a time.
// The element list and the catalog list ignore it, so pressed again and again it stops
// at one of them and never ends the program (their Cancel buttons do).
// Clicks on no field, or on a field that cannot take the focus, are ignored. A
// second click on the same cell within double_click_ms is a double click (4002),
// but only for the window that took the first one: if that window has gone, the
// second click is dropped.
#include <algorithm>
#include <cctype>
#include <cstdio>

#include "engine.h"
#include "runtime/command_line.h"
#include "runtime/keys.h"
#include "runtime/program.h"

namespace rt::display {

namespace {

void finish(int field, int code, EventKind kind) {
    Engine& e = engine();
    e.event_field = field;
    e.key_code = code;
    e.event_kind = kind;
    e.event_done = true;
}

bool alerted(int code) {
    for (auto [first, last] : engine().alerts)
        if (code >= first && code <= last) return true;
    return false;
}

bool is_button(const Screen& s, int n) { return s.has_field(n) && s.field(n).kind == screens::FieldKind::button; }
bool is_list(const Screen& s, int n) { return s.has_field(n) && s.field(n).kind == screens::FieldKind::list; }

void move_focus(Screen& s, int to, int code) {
    if (to == 0 || to == s.focus) return;
    const int from = s.focus;
    set_focus(s, to);
    finish(is_button(s, from) ? 0 : from, code, EventKind::focus_moved);
}

int button_code(const Screen& s, int b, int code) {
    const std::optional<std::uint16_t>& k = s.field(b).key_code;
    return k ? int(*k) : code;
}

void press(Screen& s, int b, int code) {
    if ((s.field(b).flags & flag::validating) != 0) {
        if (const int blank = first_blank_required(s); blank != 0) {
            move_focus(s, blank, code);
            return;
        }
    }
    if (s.focus != b && is_entry(s, s.focus)) {
        const int from = s.focus;
        set_focus(s, b);
        engine().pending = PendingPress{s.opening, b, code};
        finish(from, code, EventKind::focus_moved);
        return;
    }
    set_focus(s, b);
    finish(b, button_code(s, b, code), EventKind::pressed);
}

// The hot-key letter of a stored text ("&" marks it), lower case; -1 for none.
int hot_letter(const std::string& text, int hotkey_index) {
    if (hotkey_index < 0) return -1;
    int index = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&' && i + 1 < text.size()) continue;
        if (index++ == hotkey_index) return std::tolower(std::uint8_t(text[i]));
    }
    return -1;
}

int hot_key_button(const Screen& s, int letter) {
    if (letter < 0 || letter > 255) return 0;
    const int want = std::tolower(letter);
    for (int n = 1; n <= int(s.model.fields.size()); ++n) {
        const screens::Field& f = s.field(n);
        if (f.kind == screens::FieldKind::button && takes_focus(s, n) && hot_letter(f.text, f.hotkey_index) == want)
            return n;
    }
    return 0;
}

// A prompt's hot key moves the focus to the first field after the prompt, in
// reading order, that can take it: the field the prompt labels.
int hot_key_prompt_target(const Screen& s, int letter) {
    if (letter < 0 || letter > 255) return 0;
    const int want = std::tolower(letter);
    for (const screens::Prompt& p : s.model.prompts) {
        if (hot_letter(p.text, p.hotkey_index) != want) continue;
        int best = 0;
        for (int n = 1; n <= int(s.model.fields.size()); ++n) {
            const screens::Field& f = s.field(n);
            const bool after = f.row > p.row || (f.row == p.row && f.column > p.column);
            if (!after || !takes_focus(s, n)) continue;
            if (best == 0 || f.row < s.field(best).row ||
                (f.row == s.field(best).row && f.column < s.field(best).column))
                best = n;
        }
        if (best != 0) return best;
    }
    return 0;
}

bool is_navigation(int code) {
    return code == key::up || code == key::down || code == key::page_up || code == key::page_down ||
           code == key::home || code == key::end;
}

void list_key(Screen& s, int n, int code) {
    if (is_edge_key(s, n, code)) finish(n, code, EventKind::list_edge);
    else if (move_list(s, n, code)) finish(n, code, EventKind::list_moved);
}

void handle_key(int code) {
    if (code == key::ctrl_c) code = key::cancel;  // Ctrl-C backs out like Esc, one window at a time
    Screen* sp = top_screen();
    if (sp == nullptr) {
        finish(0, code, EventKind::key);
        return;
    }
    Screen& s = *sp;
    const int focus = s.focus;
    if (alerted(code) && !(is_button(s, focus) && (code == key::accept || code == ' '))) {
        finish(focus, code, EventKind::key);
        return;
    }
    if (code == key::tab || code == key::back_tab) {
        move_focus(s, next_focusable(s, focus, code == key::tab ? +1 : -1), code);
        return;
    }
    if (code >= key::alt_base && code < key::alt_base + 256) {
        if (const int b = hot_key_button(s, code - key::alt_base)) press(s, b, code);
        else if (const int f = hot_key_prompt_target(s, code - key::alt_base); f != 0 && f != focus)
            move_focus(s, f, code);
        else finish(focus, code, EventKind::key);
        return;
    }
    if (is_entry(s, focus) && takes_focus(s, focus)) {
        if (edit_entry(s, focus, code)) return;
        if (code == key::accept || code == key::down || code == key::up) {
            const int to = next_focusable(s, focus, code == key::up ? -1 : +1);
            if (to != 0 && to != focus) move_focus(s, to, code);
            else if (code == key::accept) finish(focus, code, EventKind::focus_moved);
            return;
        }
    } else if (takes_focus(s, focus)) {
        if (is_list(s, focus) && is_navigation(code)) {
            list_key(s, focus, code);
            return;
        }
        if (is_button(s, focus) && (code == key::accept || code == ' ')) {
            press(s, focus, code);
            return;
        }
        if (code == key::left || code == key::right ||
            (is_button(s, focus) && (code == key::up || code == key::down))) {
            move_focus(s, spatial_neighbour(s, focus, code), code);
            return;
        }
        if (code < 256)
            if (const int b = hot_key_button(s, code)) {
                press(s, b, code);
                return;
            }
    }
    // A key that presses nothing must not act as the focused button: the procedures
    // take a button's number as "pressed", so the wait ends with no field.
    finish(is_button(s, focus) ? 0 : focus, code, EventKind::key);
}

void handle_click(const Input& in) {
    Engine& e = engine();
    Screen* sp = top_screen();
    if (sp == nullptr) return;
    Screen& s = *sp;
    LastClick& last = e.last_click;
    const bool second = last.valid && last.row == in.row && last.column == in.column && in.time_ms >= last.time &&
                        in.time_ms - last.time <= std::uint64_t(double_click_ms);
    if (second && last.opening != s.opening) {
        last = LastClick{};
        return;
    }
    if (second) last = LastClick{};
    else last = LastClick{true, in.time_ms, in.row, in.column, s.opening};
    const int code = second ? key::double_click : key::click;

    const int n = field_at(s, in.row, in.column);
    if (n == 0 || !takes_focus(s, n)) return;
    const screens::Field& f = s.field(n);
    if (f.kind == screens::FieldKind::button) {
        press(s, n, code);
    } else if (f.kind == screens::FieldKind::list) {
        const int entry = s.state[std::size_t(n - 1)].top + (in.row - (s.top + f.row - 1));
        if (entry >= 1 && entry <= list_count(s, n)) s.state[std::size_t(n - 1)].highlight = entry;
        const int from = s.focus;
        set_focus(s, n);
        draw_field(s, n, e.display);
        if (from != n && is_entry(s, from)) finish(from, code, EventKind::focus_moved);
        else finish(n, code, EventKind::list_moved);
    } else {
        const int at = in.column - (s.left + f.column - 1);
        if (s.focus == n) {
            place_entry_cursor(s, n, at);
            return;
        }
        move_focus(s, n, code);
        place_entry_cursor(s, n, at);
    }
}

void handle_wheel(const Input& in) {
    Screen* sp = top_screen();
    if (sp == nullptr) return;
    Screen& s = *sp;
    int n = field_at(s, in.row, in.column);
    if (!is_list(s, n) || !takes_focus(s, n)) n = is_list(s, s.focus) && takes_focus(s, s.focus) ? s.focus : 0;
    if (n != 0) list_key(s, n, in.code);
}

void dispatch(const Input& in) {
    switch (in.kind) {
    case Input::Kind::key: handle_key(in.code); break;
    case Input::Kind::click: handle_click(in); break;
    case Input::Kind::wheel: handle_wheel(in); break;
    case Input::Kind::resize: break;
    }
}

}  // namespace

void present() {
    Engine& e = engine();
    Frame& f = e.display;
    f.window = f.focus = Rows{};
    if (const Screen* s = top_screen()) {
        f.window = Rows{s->top, std::min(rows, s->top + s->model.height - 1)};
        if (s->has_field(s->focus)) {
            const screens::Field& field = s->field(s->focus);
            const int first = s->top + field.row - 1;
            f.focus = Rows{first, std::min(rows, first + std::max(1, field.height) - 1)};
        }
    }
    if (f.cursor_row > 0) {
        if (f.focus.empty()) f.focus = Rows{f.cursor_row, f.cursor_row};
        f.focus = Rows{std::min(f.focus.first, f.cursor_row), std::max(f.focus.last, f.cursor_row)};
    }
    if (e.backend) e.backend->present(f);
}

void present_box(Rows box) {
    Engine& e = engine();
    e.display.window = e.display.focus = box;
    if (e.backend) e.backend->present(e.display);
}

std::optional<Input> read_input(int timeout_ms) {
    Engine& e = engine();
    if (!e.lookahead.empty()) {
        Input in = e.lookahead.front();
        e.lookahead.pop_front();
        return in;
    }
    if (e.backend) return e.backend->read(timeout_ms);
    if (timeout_ms < 0) no_input_possible();
    return std::nullopt;
}

void no_input_possible() {
    write_error_line("waiting for input without a display");
    halt(1);
}

}  // namespace rt::display

namespace rt {
using namespace display;

void accept_event() {
    Engine& e = engine();
    e.event_field = 0;
    e.event_kind = EventKind::none;
    e.event_done = false;
    Screen* s = top_screen();
    if (s != nullptr && s->focus != 0 && !takes_focus(*s, s->focus)) set_focus(*s, next_focusable(*s, s->focus, +1));
    if (e.pending) {
        const PendingPress p = *e.pending;
        e.pending.reset();
        if (s != nullptr && p.opening == s->opening && s->focus == p.field && takes_focus(*s, p.field)) {
            finish(p.field, button_code(*s, p.field, p.code), EventKind::pressed);
            return;
        }
    }
    while (!e.event_done) {
        if (!e.pressed.empty()) {
            const int code = e.pressed.front();
            e.pressed.pop_front();
            handle_key(code);
            continue;
        }
        present();
        std::optional<Input> in = read_input(-1);
        if (!in) no_input_possible();  // a backend that can deliver nothing more
        dispatch(*in);
    }
}

int key_code() { return engine().key_code; }
void set_key_code(int code) { engine().key_code = code; }
void press_key(int code) { engine().pressed.push_back(code); }

void alert_keys(int first, int last) {
    Engine& e = engine();
    if (first == 0 && last == 0) e.alerts.clear();
    else e.alerts.emplace_back(first, last);
}

// After a click: waits for what is left of the double-click interval. A click on the
// same cell in that time is taken (it never reaches a window) and answered with
// 4000; anything else stays for the next wait and is answered with its key code
// (0 for mouse input, or when nothing came).
int next_event_code() {
    Engine& e = engine();
    const LastClick last = e.last_click;
    if (!last.valid) return 0;
    const std::uint64_t now = e.backend ? e.backend->now_ms() : last.time;
    const std::uint64_t elapsed = now > last.time ? now - last.time : 0;
    if (elapsed > std::uint64_t(double_click_ms)) return 0;
    present();
    std::optional<Input> in = read_input(int(std::uint64_t(double_click_ms) - elapsed));
    if (!in) return 0;
    const Screen* s = top_screen();
    if (in->kind == Input::Kind::click && in->row == last.row && in->column == last.column &&
        in->time_ms - last.time <= std::uint64_t(double_click_ms) && s != nullptr && s->opening == last.opening) {
        e.last_click = LastClick{};
        return key::click;
    }
    e.lookahead.push_front(*in);
    return in->kind == Input::Kind::key ? in->code : 0;
}

}  // namespace rt
