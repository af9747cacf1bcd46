// The terminal backend: the display on a real terminal through ncursesw.
//
// Output: wide characters only (setcchar with each code page 437 character's Unicode
// equivalent, mvadd_wch); in a locale that is not UTF-8 the line characters come
// from the terminal's alternate character set and the rest is plain ASCII. Colour
// pairs are made on first use with init_extended_pair and passed through setcchar's
// opts argument, so more than 255 pairs work. On a terminal without colours each
// attribute is shown in the renditions of monochrome.h instead.
//
// The 80 x 25 display stands centred in a larger terminal. A terminal of 24 rows
// shows 24 of the display's rows, moved by the fewest rows that keep the window being
// worked in (or, when it is taller, the focused field and the cursor) in view; mouse
// reports follow that view. On a smaller terminal a centred notice says what
// size is needed, and the display comes back as soon as the terminal is large enough.
//
// Small changes stay small: only cells that differ from what was last shown are
// written, and each changed row is sent to the terminal on its own (one doupdate per
// row). ncurses' scroll optimisation, which cannot be switched off, then never sees
// two rows change at once, so it cannot take a frame that moves two rows down the
// colour grid for a scroll and redraw most of the display. Only the very first
// frame, or the first after a resize, goes out in one piece.
//
// Input: raw, noecho, nonl, keypad, a 25 ms escape delay; get_wch with a 100 ms
// timeout, so a resize that arrives while drawing is seen at the next poll. The
// mouse reports button 1 press/release and the wheel; every report waiting in
// getmouse is taken, oldest first. Esc followed at once by a letter or digit is
// Alt+that key.
#define NCURSES_WIDECHAR 1
#include <curses.h>
#include <langinfo.h>
#include <unistd.h>

#include <chrono>
#include <clocale>
#include <cstring>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "runtime/cp437.h"
#include "runtime/keys.h"
#include "runtime/monochrome.h"
#include "runtime/terminal_mapping.h"
#include "terminal_backend.h"
#include "terminal_restore.h"

namespace rt::terminal {

using display::Cell;
using display::Frame;
using display::Input;

namespace {

constexpr int poll_ms = 100;

const cchar_t* line_glyph(std::uint8_t c) {
    switch (c) {
    case 0xB3:
    case 0xBA: return WACS_VLINE;
    case 0xC4:
    case 0xCD: return WACS_HLINE;
    case 0xDA:
    case 0xC9:
    case 0xD5:
    case 0xD6: return WACS_ULCORNER;
    case 0xBF:
    case 0xBB:
    case 0xB7:
    case 0xB8: return WACS_URCORNER;
    case 0xC0:
    case 0xC8:
    case 0xD3:
    case 0xD4: return WACS_LLCORNER;
    case 0xD9:
    case 0xBC:
    case 0xBD:
    case 0xBE: return WACS_LRCORNER;
    case 0xC3:
    case 0xCC:
    case 0xC6:
    case 0xC7: return WACS_LTEE;
    case 0xB4:
    case 0xB9:
    case 0xB5:
    case 0xB6: return WACS_RTEE;
    case 0xC2:
    case 0xCB:
    case 0xD1:
    case 0xD2: return WACS_TTEE;
    case 0xC1:
    case 0xCA:
    case 0xCF:
    case 0xD0: return WACS_BTEE;
    case 0xC5:
    case 0xCE:
    case 0xD7:
    case 0xD8: return WACS_PLUS;
    case 0xDB:
    case 0xDC:
    case 0xDD:
    case 0xDE:
    case 0xDF: return WACS_BLOCK;
    case 0xB0: return WACS_BOARD;
    case 0xB1:
    case 0xB2: return WACS_CKBOARD;
    case 0xFE:
    case 0xF9:
    case 0xFA:
    case 0x07: return WACS_BULLET;
    case 0xF8: return WACS_DEGREE;
    case 0xF1: return WACS_PLMINUS;
    case 0x18: return WACS_UARROW;
    case 0x19: return WACS_DARROW;
    case 0x1A: return WACS_RARROW;
    case 0x1B: return WACS_LARROW;
    default: return nullptr;
    }
}

std::uint64_t steady_ms() {
    using namespace std::chrono;
    return std::uint64_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

class TerminalBackend final : public TerminalScreen {
public:
    bool start() {
        utf8_ = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
        note_shell_modes();
        screen_ = newterm(nullptr, stdout, stdin);
        if (screen_ == nullptr) return false;
        set_term(screen_);
        raw();
        noecho();
        nonl();
        keypad(stdscr, TRUE);
        set_escdelay(25);
        timeout(poll_ms);
        curs_set(0);
        if (has_colors()) start_color();
        mono_ = !has_colors() || COLORS < 8;
        has_dim_ = (termattrs() & A_DIM) != 0;
        mousemask(BUTTON1_PRESSED | BUTTON1_RELEASED | BUTTON4_PRESSED | BUTTON5_PRESSED, nullptr);
        mouseinterval(0);
        active_ = true;
        erase();
        return true;
    }

    bool wait_for_room() override {
        bool redraw = true;
        while (!fits()) {
            if (redraw) show_size_notice(true);
            redraw = false;
            wint_t ch = 0;
            const int kind = get_wch(&ch);
            if (kind == KEY_CODE_YES && ch == KEY_RESIZE) {
                redraw = true;
            } else if (kind == KEY_CODE_YES && ch == KEY_MOUSE) {
                MEVENT ev;
                while (getmouse(&ev) == OK) {}
            } else if (kind == OK && (ch == 'q' || ch == 'Q' || ch == 27 || ch == 3)) {
                return false;
            }
        }
        return true;
    }

    void present(const Frame& frame) override {
        last_ = frame;
        if (!active_) return;
        if (!fits()) {
            show_size_notice(false);
            return;
        }
        place(frame);
        if (!shown_) {
            erase();
            wnoutrefresh(stdscr);
        }
        std::vector<int> changed;
        for (int r = 0; r < display::rows; ++r) {
            if (!row_visible(r)) continue;
            for (int c = 0; c < display::columns; ++c)
                if (!shown_ || frame.cells[r][c] != shadow_.cells[r][c]) {
                    changed.push_back(r);
                    break;
                }
        }
        const bool one_by_one = shown_;
        for (int r : changed) {
            for (int c = 0; c < display::columns; ++c)
                if (!shown_ || frame.cells[r][c] != shadow_.cells[r][c]) put(r, c, frame.cells[r][c]);
            if (one_by_one) flush(frame, false);
        }
        shadow_ = frame;
        shown_ = true;
        flush(frame, true);
    }

    std::optional<Input> read(int timeout_ms) override {
        const std::uint64_t deadline = timeout_ms < 0 ? 0 : steady_ms() + std::uint64_t(timeout_ms);
        for (;;) {
            if (!pending_.empty()) {
                Input in = pending_.front();
                pending_.pop_front();
                return in;
            }
            if (!active_) return std::nullopt;
            int wait = poll_ms;
            if (timeout_ms >= 0) {
                const std::uint64_t now = steady_ms();
                if (now >= deadline) return std::nullopt;
                wait = int(std::min<std::uint64_t>(deadline - now, poll_ms));
            }
            timeout(wait);
            poll();
        }
    }

    std::uint64_t now_ms() override { return steady_ms(); }

    void shutdown() override {
        if (!active_) return;
        active_ = false;
        curs_set(1);
        endwin();
        delscreen(screen_);
        screen_ = nullptr;
    }

    ~TerminalBackend() override { shutdown(); }

private:
    bool fits() const { return LINES >= min_rows && COLS >= min_columns; }

    // Where the display stands on the terminal for this frame; a move redraws it whole.
    void place(const Frame& frame) {
        int first = 1, top = (LINES - display::rows) / 2;
        if (LINES < display::rows) {
            first = first_shown_row(first_, LINES, frame.window, frame.focus);
            top = 1 - first;
        }
        const int left = (COLS - display::columns) / 2;
        if (top != top_ || left != left_) shown_ = false;
        first_ = first;
        top_ = top;
        left_ = left;
    }

    bool row_visible(int r) const { return top_ + r >= 0 && top_ + r < LINES; }  // r from 0

    void put(int r, int c, Cell cell) {
        attr_t attrs = A_NORMAL;
        int pair = 0;
        if (mono_) {
            const monochrome::Rendition m = monochrome::rendition(cell.attr, cell.contrast, cell.against, has_dim_);
            if (m.invisible) cell.ch = ' ';
            if (m.reverse) attrs |= A_REVERSE;
            if (m.bold) attrs |= A_BOLD;
            if (m.underline) attrs |= A_UNDERLINE;
            if (m.dim) attrs |= A_DIM;
        } else {
            const TerminalColour tc = map_attribute(cell.attr, COLORS);
            pair = pair_for(tc);
            if (tc.bold) attrs |= A_BOLD;
        }
        cchar_t cc;
        if (utf8_) {
            const wchar_t text[2] = {wchar_t(cp437::to_unicode(cell.ch)), L'\0'};
            setcchar(&cc, text, attrs, 0, &pair);
        } else if (const cchar_t* g = cell.ch >= 0x80 || cell.ch < 0x20 ? line_glyph(cell.ch) : nullptr) {
            wchar_t text[CCHARW_MAX + 1] = {};
            attr_t glyph_attrs = 0;
            short unused_pair = 0;
            getcchar(g, text, &glyph_attrs, &unused_pair, nullptr);
            setcchar(&cc, text, attrs | (glyph_attrs & A_ALTCHARSET), 0, &pair);
        } else {
            const bool ascii = cell.ch >= 0x20 && cell.ch < 0x7F;
            const wchar_t text[2] = {ascii ? wchar_t(cell.ch) : (cell.ch == 0 ? L' ' : L'?'), L'\0'};
            setcchar(&cc, text, attrs, 0, &pair);
        }
        mvadd_wch(top_ + r, left_ + c, &cc);
    }

    int pair_for(const TerminalColour& tc) {
        if (!has_colors()) return 0;
        const int key = (tc.foreground << 16) | tc.background;
        if (auto it = pairs_.find(key); it != pairs_.end()) return it->second;
        const int n = int(pairs_.size()) + 1;
        if (n >= COLOR_PAIRS) return 0;
        init_extended_pair(n, tc.foreground, tc.background);
        pairs_.emplace(key, n);
        return n;
    }

    void flush(const Frame& frame, bool with_cursor) {
        if (with_cursor) {
            if (frame.cursor_row > 0 && frame.cursor_column > 0 && row_visible(frame.cursor_row - 1)) {
                move(top_ + frame.cursor_row - 1, left_ + frame.cursor_column - 1);
                curs_set(1);
            } else {
                curs_set(0);
            }
        }
        wnoutrefresh(stdscr);
        doupdate();
    }

    void show_size_notice(bool can_quit) {
        erase();
        attrset(A_NORMAL);
        const std::vector<std::string> lines = wrap(size_notice(COLS, LINES, can_quit), COLS);
        const int count = std::min(int(lines.size()), LINES);
        for (int i = 0; i < count; ++i) {
            const int length = int(lines[std::size_t(i)].size());
            mvaddnstr((LINES - count) / 2 + i, (COLS - length) / 2, lines[std::size_t(i)].c_str(), length);
        }
        curs_set(0);
        refresh();
        shown_ = false;  // everything is drawn again once the display fits
    }

    void poll() {
        wint_t ch = 0;
        const int kind = get_wch(&ch);
        if (kind == ERR) return;
        if (kind == KEY_CODE_YES) {
            function_key(int(ch));
            return;
        }
        if (ch == 27) {
            // Alt+letter arrives as Esc and the letter at once.
            wint_t next = 0;
            timeout(0);
            const int more = get_wch(&next);
            if (more == OK) {
                if (std::optional<int> alt = alt_key(next)) {
                    key(*alt);
                    return;
                }
                // Not Alt+key: the Esc stands alone, and what followed it (another
                // Esc, which may start an Alt+key of its own) is read afresh.
                key(key::cancel);
                unget_wch(wchar_t(next));
                return;
            }
            if (more == KEY_CODE_YES) {
                key(key::cancel);
                function_key(int(next));  // a resize or mouse report right after Esc is not lost
                return;
            }
            key(key::cancel);
            return;
        }
        if (std::optional<int> k = translate_character(ch, utf8_)) key(*k);
    }

    void function_key(int k) {
        if (k == KEY_RESIZE) {
            shown_ = false;
            present(last_);
        } else if (k == KEY_MOUSE) {
            take_mouse();
        } else if (std::optional<int> code = translate_function_key(k)) {
            key(*code);
        }
    }

    void key(int code) {
        if (!fits()) return;  // nothing to type into while hidden
        Input in;
        in.kind = Input::Kind::key;
        in.code = code;
        in.time_ms = steady_ms();
        pending_.push_back(in);
    }

    void take_mouse() {
        std::vector<MEVENT> events;
        MEVENT ev;
        while (getmouse(&ev) == OK) events.push_back(ev);
        if (!fits()) return;  // the display is hidden
        for (auto it = events.rbegin(); it != events.rend(); ++it) {
            const auto cell = mouse_cell(it->y, it->x, top_, left_);
            if (!cell) continue;
            Input in;
            in.row = cell->row;
            in.column = cell->column;
            in.time_ms = steady_ms();
            if (it->bstate & BUTTON1_PRESSED) {
                in.kind = Input::Kind::click;
            } else if (it->bstate & BUTTON4_PRESSED) {
                in.kind = Input::Kind::wheel;
                in.code = key::wheel_up;
            } else if (it->bstate & BUTTON5_PRESSED) {
                in.kind = Input::Kind::wheel;
                in.code = key::wheel_down;
            } else {
                continue;
            }
            pending_.push_back(in);
        }
    }

    SCREEN* screen_ = nullptr;
    bool active_ = false;
    bool utf8_ = false;
    bool mono_ = false;  // no colours: attributes in monochrome renditions
    bool has_dim_ = false;
    bool shown_ = false;      // the terminal shows shadow_ (its visible rows)
    int first_ = 1;           // the display row on the terminal's top row, when it has fewer
    int top_ = 0, left_ = 0;  // terminal row and column of display row 1, column 1
    Frame shadow_, last_;
    std::map<int, int> pairs_;
    std::deque<Input> pending_;
};

}  // namespace

std::unique_ptr<TerminalScreen> open_terminal() {
    auto t = std::make_unique<TerminalBackend>();
    if (!t->start()) return nullptr;
    return t;
}

}  // namespace rt::terminal
