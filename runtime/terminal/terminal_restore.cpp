#include "terminal_restore.h"

#define NCURSES_WIDECHAR 1
#include <curses.h>
#include <term.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

namespace rt::terminal {
namespace {

// Filled before `armed` is set and only read after it was seen set.
char sequences[512];
std::size_t sequence_length = 0;
termios shell_modes{};
bool have_shell_modes = false;
volatile std::sig_atomic_t armed = 0;

constexpr int terminal_fd = STDOUT_FILENO;  // where ncurses writes and sets the modes

void add(const char* s) {
    if (s == nullptr || s == reinterpret_cast<const char*>(-1)) return;
    const std::size_t n = std::strlen(s);
    if (sequence_length + n > sizeof sequences) return;
    std::memcpy(sequences + sequence_length, s, n);
    sequence_length += n;
}

const char* capability(const char* name) {
    char* s = tigetstr(name);
    return s == reinterpret_cast<char*>(-1) ? nullptr : s;
}

}  // namespace

void prepare_terminal_give_back() {
    armed = 0;
    sequence_length = 0;
    add(capability("sgr0"));
    // Mouse reporting off as ncurses switched it on: its XM string when the terminal has
    // one, else the xterm mode ncurses uses for a terminal with a mouse key.
    if (const char* xm = capability("XM")) add(tiparm(xm, 0));
    else if (capability("kmous") != nullptr) add("\033[?1000l");
    add(capability("rmkx"));
    add(capability("cnorm"));
    add(capability("rmcup"));
    armed = 1;
}

void note_shell_modes() { have_shell_modes = ::tcgetattr(terminal_fd, &shell_modes) == 0; }

void forget_terminal_give_back() { armed = 0; }

void give_back_terminal_now() {
    if (!armed) return;
    armed = 0;
    for (std::size_t done = 0; done < sequence_length;) {
        const ssize_t n = ::write(terminal_fd, sequences + done, sequence_length - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += std::size_t(n);
    }
    if (have_shell_modes) ::tcsetattr(terminal_fd, TCSADRAIN, &shell_modes);
}

}  // namespace rt::terminal
