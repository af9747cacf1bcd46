// The terminal backend: the display on a real terminal. ncursesw sets the terminal up
// (its modes, the alternate screen, keypad and mouse reporting), reads the keys and the
// mouse, and gives back the terminal at the end; the output is the backend's own.
//
// Output: each frame is turned into terminal cells (terminal_cells.h) and the writer
// (terminal_writer.h) makes the bytes that change what the terminal shows into it,
// through the terminal's terminfo strings; they go out in one write(2). So a frame
// costs what changed in it and no more, whatever ncurses' own screen optimisation
// would have made of it, and the terminal never shows half a frame.
//
// The 80 x 25 display stands centred in a larger terminal. A terminal of 24 rows
// shows 24 of the display's rows, moved by the fewest rows that keep the window being
// worked in (or, when it is taller, the focused field and the cursor) in view; mouse
// reports follow that view. On a smaller terminal a centred notice says what
// size is needed, and the display comes back as soon as the terminal is large enough.
//
// Input: raw, noecho, nonl, keypad, a 25 ms escape delay; get_wch on a pad (which
// ncurses never refreshes, so it writes nothing of its own) with a 100 ms timeout, so a
// resize that arrives while drawing is seen at the next poll. The mouse reports button
// 1 press/release and the wheel; every report waiting in getmouse is taken, oldest
// first. Esc followed at once by a letter or digit is Alt+that key; xterm is asked to
// send Alt+key so for the session (terminal_restore.h).
//
// Inside GNU screen (STY set: its TERM may be anything, and tmux's default TERM is
// "screen" too) the mouse is not reported: while any mouse tracking mode is on, screen
// holds back a lone Esc until the next byte comes, so Esc would do nothing. The
// keyboard does everything the mouse does.
//
// After a stop (SIGTSTP, SIGSTOP) the terminal is drawn again whole: what it shows is
// not what the writer last sent any more (terminal_suspend.cpp).
#define NCURSES_WIDECHAR 1
#include <curses.h>
#include <langinfo.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/keys.h"
#include "runtime/terminal_cells.h"
#include "runtime/terminal_mapping.h"
#include "runtime/terminal_writer.h"
#include "terminal_backend.h"
#include "terminal_restore.h"

namespace rt::terminal {

using display::Frame;
using display::Input;

namespace {

constexpr int poll_ms = 100;

std::uint64_t steady_ms() {
    using namespace std::chrono;
    return std::uint64_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// All of it, or as much as the terminal takes before it goes away.
void write_all(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(STDOUT_FILENO, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        bytes.remove_prefix(std::size_t(n));
    }
}

bool inside_gnu_screen() {
    const char* sty = std::getenv("STY");
    return sty != nullptr && *sty != '\0';
}

// Whether the terminal driver turns a line feed into carriage return and line feed.
bool newline_returns() {
    termios t{};
    if (::tcgetattr(STDOUT_FILENO, &t) != 0) return true;  // not known: assume it does
    return (t.c_oflag & OPOST) != 0 && (t.c_oflag & ONLCR) != 0;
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
        input_ = newpad(1, 1);
        if (input_ == nullptr) {
            endwin();
            delscreen(screen_);
            screen_ = nullptr;
            return false;
        }
        keypad(input_, TRUE);
        set_escdelay(25);
        wtimeout(input_, poll_ms);
        // Hidden through ncurses, so that endwin shows it again.
        curs_set(0);
        const Capabilities caps = read_capabilities();
        rendering_ = rendering_for(caps, utf8_);
        writer_.emplace(caps, newline_returns());
        if (!inside_gnu_screen()) {
            mousemask(BUTTON1_PRESSED | BUTTON1_RELEASED | BUTTON4_PRESSED | BUTTON5_PRESSED, nullptr);
            mouseinterval(0);
        }
        write_all(alt_sends_escape);
        active_ = true;
        forget_terminal();
        return true;
    }

    bool wait_for_room() override {
        bool redraw = true;
        while (!fits()) {
            if (redraw) show_size_notice(true);
            redraw = false;
            wint_t ch = 0;
            const int kind = wget_wch(input_, &ch);
            if (continued_since_asked()) {
                forget_terminal();
                redraw = true;
            }
            if (kind == KEY_CODE_YES && ch == KEY_RESIZE) {
                forget_terminal();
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

    // The frame is drawn when the program next waits for input (read): what it presents
    // before that, from the blank display at the start to the frame it waits on, goes
    // out as one update.
    void present(const Frame& frame) override {
        last_ = frame;
        pending_frame_ = true;
    }

    std::optional<Input> read(int timeout_ms) override {
        draw_pending();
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
            wtimeout(input_, wait);
            poll();
            if (continued_since_asked()) {
                forget_terminal();
                pending_frame_ = true;
            }
            draw_pending();
        }
    }

    std::uint64_t now_ms() override { return steady_ms(); }

    void shutdown() override {
        if (!active_) return;
        active_ = false;
        write_all(writer_->finish() + std::string(alt_as_before));
        curs_set(1);
        endwin();
        delwin(input_);
        input_ = nullptr;
        delscreen(screen_);
        screen_ = nullptr;
    }

    ~TerminalBackend() override { shutdown(); }

private:
    bool fits() const { return LINES >= min_rows && COLS >= min_columns; }

    // The terminal's contents are not known any more: the next frame draws it whole.
    void forget_terminal() {
        writer_->forget(LINES, COLS);
        rows_ = LINES;
        columns_ = COLS;
    }

    void draw_pending() {
        if (!pending_frame_ || !active_) return;
        pending_frame_ = false;
        if (LINES != rows_ || COLS != columns_) forget_terminal();  // resized, whether told or not
        if (!fits()) {
            show_size_notice(false);
            return;
        }
        place(last_);
        std::optional<CursorPosition> cursor;
        if (last_.cursor_row > 0 && last_.cursor_column > 0 && row_visible(last_.cursor_row - 1))
            cursor = CursorPosition{top_ + last_.cursor_row - 1, left_ + last_.cursor_column - 1};
        cells_.assign(std::size_t(LINES) * std::size_t(COLS), TerminalCell{});
        for (int r = 0; r < display::rows; ++r) {
            if (!row_visible(r)) continue;
            TerminalCell* row = cells_.data() + std::size_t(top_ + r) * std::size_t(COLS) + std::size_t(left_);
            for (int c = 0; c < display::columns; ++c) row[c] = terminal_cell(last_.cells[r][c], rendering_);
        }
        write_all(writer_->update(cells_, cursor));
    }

    // Where the display stands on the terminal for this frame; a move redraws it whole.
    void place(const Frame& frame) {
        int first = 1, top = (LINES - display::rows) / 2;
        if (LINES < display::rows) {
            first = first_shown_row(first_, LINES, frame.window, frame.focus);
            top = 1 - first;
        }
        const int left = (COLS - display::columns) / 2;
        if (top != top_ || left != left_) forget_terminal();
        first_ = first;
        top_ = top;
        left_ = left;
    }

    bool row_visible(int r) const { return top_ + r >= 0 && top_ + r < LINES; }  // r from 0

    void show_size_notice(bool can_quit) {
        if (LINES != rows_ || COLS != columns_) forget_terminal();
        cells_.assign(std::size_t(LINES) * std::size_t(COLS), TerminalCell{});
        const std::vector<std::string> lines = wrap(size_notice(COLS, LINES, can_quit), COLS);
        const int count = std::min(int(lines.size()), LINES);
        for (int i = 0; i < count; ++i) {
            const std::string& line = lines[std::size_t(i)];
            TerminalCell* at = cells_.data() + std::size_t((LINES - count) / 2 + i) * std::size_t(COLS) +
                               std::size_t((COLS - int(line.size())) / 2);
            for (char ch : line) (at++)->text = {ch, 0, 0, 0};
        }
        write_all(writer_->update(cells_, std::nullopt));
    }

    void poll() {
        wint_t ch = 0;
        const int kind = wget_wch(input_, &ch);
        if (kind == ERR) return;
        if (kind == KEY_CODE_YES) {
            function_key(int(ch));
            return;
        }
        if (ch == 27) {
            // Alt+letter arrives as Esc and the letter at once.
            wint_t next = 0;
            wtimeout(input_, 0);
            const int more = wget_wch(input_, &next);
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
            forget_terminal();
            pending_frame_ = true;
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
    WINDOW* input_ = nullptr;  // read from, never drawn
    bool active_ = false;
    bool utf8_ = false;
    Rendering rendering_;
    std::optional<TerminalWriter> writer_;
    std::vector<TerminalCell> cells_;  // the terminal's cells for the frame being drawn
    bool pending_frame_ = false;       // last_ is not drawn yet
    int rows_ = 0, columns_ = 0;       // the terminal's size as the writer knows it
    int first_ = 1;                    // the display row on the terminal's top row, when it has fewer
    int top_ = 0, left_ = 0;           // terminal row and column of display row 1, column 1
    Frame last_;
    std::deque<Input> pending_;
};

}  // namespace

std::unique_ptr<TerminalScreen> open_terminal() {
    auto t = std::make_unique<TerminalBackend>();
    if (!t->start()) return nullptr;
    return t;
}

}  // namespace rt::terminal
