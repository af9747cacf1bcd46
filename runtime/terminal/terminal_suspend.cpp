// Suspend and continue. ncurses stops the program on SIGTSTP itself (its handler ends
// the curses mode, stops the process and sets the mode up again once continued), but it
// knows nothing of the frame, which the backend draws on its own: once continued, the
// terminal shows a cleared screen, and only what changes later would be drawn. So a
// SIGCONT, however the stop came, marks the terminal as unknown and the backend draws
// the whole frame again. Around ncurses' own handler xterm's Alt key is put back for the
// shell while the program is stopped, and set again when it goes on.
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <string_view>

#include "terminal_backend.h"
#include "terminal_restore.h"

namespace rt::terminal {
namespace {

volatile std::sig_atomic_t continued = 0;
using Handler = void (*)(int);
Handler curses_suspend = nullptr;  // ncurses' SIGTSTP handler, when it installed one
bool installed = false;

void write_now(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(STDOUT_FILENO, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        bytes.remove_prefix(std::size_t(n));
    }
}

extern "C" void on_continue(int) { continued = 1; }

extern "C" void on_suspend(int sig) {
    const int saved_errno = errno;
    write_now(alt_as_before);
    curses_suspend(sig);  // returns once the process goes on
    write_now(alt_sends_escape);
    continued = 1;
    errno = saved_errno;
}

}  // namespace

void install_suspend_handlers() {
    if (installed) return;
    installed = true;
    continued = 0;
    struct sigaction sa {};
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sa.sa_handler = on_continue;
    sigaction(SIGCONT, &sa, nullptr);
    struct sigaction current {};
    curses_suspend = nullptr;
    if (sigaction(SIGTSTP, nullptr, &current) == 0 && !(current.sa_flags & SA_SIGINFO) &&
        current.sa_handler != SIG_DFL && current.sa_handler != SIG_IGN) {
        curses_suspend = current.sa_handler;
        struct sigaction wrapped = current;
        wrapped.sa_handler = on_suspend;
        sigaction(SIGTSTP, &wrapped, nullptr);
    }
}

void remove_suspend_handlers() {
    if (!installed) return;
    installed = false;
    if (curses_suspend != nullptr) {
        struct sigaction current {};
        sigaction(SIGTSTP, nullptr, &current);
        current.sa_handler = curses_suspend;
        sigaction(SIGTSTP, &current, nullptr);
        curses_suspend = nullptr;
    }
    std::signal(SIGCONT, SIG_DFL);
}

bool continued_since_asked() {
    if (!continued) return false;
    continued = 0;
    return true;
}

}  // namespace rt::terminal
