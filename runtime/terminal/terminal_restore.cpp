#include "terminal_restore.h"

#include <string>

#include "terminfo_format.h"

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

void add(const std::string& s) {
    if (sequence_length + s.size() > sizeof sequences) return;
    std::memcpy(sequences + sequence_length, s.data(), s.size());
    sequence_length += s.size();
}

}  // namespace

void prepare_terminal_give_back() {
    armed = 0;
    sequence_length = 0;
    // Without their padding, as the writer sends them: written as it stands, it would
    // show as text.
    add(terminfo_string("sgr0"));
    // Mouse reporting off as ncurses switched it on: its XM string when the terminal has
    // one, else the xterm mode ncurses uses for a terminal with a mouse key.
    if (const std::string xm = terminfo_string("XM"); !xm.empty()) add(terminfo_format(xm, 0));
    else if (!terminfo_string("kmous").empty()) add("\033[?1000l");
    add(std::string(alt_as_before));
    add(terminfo_string("rmkx"));
    add(terminfo_string("cnorm"));
    add(terminfo_string("rmcup"));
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
