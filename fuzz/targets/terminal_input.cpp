// Terminal input decoding on arbitrary key and mouse byte sequences. The backend lets
// ncursesw (keypad mode, xterm mouse reporting, TERM=xterm-256color) split the bytes into
// characters and function keys and translates those into the engine's key codes; this
// target runs the same chain on a pseudo-terminal: every byte sequence decodes without
// fault, every key code that comes out is one the engine knows, and every mouse report
// maps to a display cell or to none.
#define NCURSES_WIDECHAR 1
#include <curses.h>
#include <fcntl.h>
#include <pty.h>
#include <unistd.h>

#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "runtime/keys.h"
#include "runtime/terminal_mapping.h"

namespace {

int master_fd = -1;
SCREEN* screen = nullptr;

void open_terminal() {
    if (screen) return;
    std::setlocale(LC_ALL, "C.UTF-8");
    int slave = -1;
    winsize size{25, 80, 0, 0};
    if (::openpty(&master_fd, &slave, nullptr, nullptr, &size) != 0) std::abort();
    ::fcntl(master_fd, F_SETFL, O_NONBLOCK);
    std::FILE* out = ::fdopen(slave, "w");
    // Input of its own, non-blocking: an unfinished UTF-8 character at the end of an input
    // would otherwise make ncurses wait for the rest of it.
    const int in_fd = ::open(::ttyname(slave), O_RDWR | O_NOCTTY | O_NONBLOCK);
    std::FILE* in = in_fd >= 0 ? ::fdopen(in_fd, "r") : nullptr;
    if (!out || !in) std::abort();
    ::setenv("TERM", "xterm-256color", 1);
    screen = ::newterm("xterm-256color", out, in);
    if (!screen) std::abort();
    ::set_term(screen);
    ::raw();
    ::noecho();
    ::keypad(stdscr, TRUE);
    ::mousemask(ALL_MOUSE_EVENTS | REPORT_MOUSE_POSITION, nullptr);
    ::set_escdelay(0);
    ::timeout(0);
}

void drain_output() {
    char buf[4096];
    while (::read(master_fd, buf, sizeof buf) > 0) {}
}

bool known(int code) {
    using namespace rt::key;
    return (code >= 32 && code <= 255) || (code >= cancel && code <= del) || (code >= f1 && code <= f1 + 11) ||
           code == ctrl_c || (code > alt_base && code <= alt_base + 'z');
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    open_terminal();
    if (size > 1024) return 0;  // a pty's input queue holds far more; keep runs short
    if (size && ::write(master_fd, data, size) != ssize_t(size)) return 0;
    bool escape = false;
    for (int steps = 0; steps < 4096; ++steps) {
        wint_t ch = 0;
        const int got = ::get_wch(&ch);
        if (got == ERR) break;
        std::optional<int> code;
        if (got == KEY_CODE_YES) {
            if (ch == KEY_MOUSE) {
                MEVENT event{};
                // Any coordinates may come out (ncurses wraps over-long numbers); the
                // backend keeps only those that land on the display.
                if (::getmouse(&event) == OK) {
                    const auto cell = rt::terminal::mouse_cell(event.y, event.x, 0, 0);
                    if (cell && (cell->row < 1 || cell->row > 25 || cell->column < 1 || cell->column > 80))
                        std::abort();
                }
                continue;
            }
            code = rt::terminal::translate_function_key(int(ch));
        } else if (ch == 27) {
            escape = true;
            continue;
        } else if (escape) {
            code = rt::terminal::alt_key(ch);
            if (!code) code = rt::terminal::translate_character(ch, true);
        } else {
            code = rt::terminal::translate_character(ch, true);
        }
        escape = false;
        if (code && !known(*code)) std::abort();
    }
    // Whatever was left in the queue goes, so runs do not leak into each other.
    ::flushinp();
    drain_output();
    return 0;
}
