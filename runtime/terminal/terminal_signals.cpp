// SIGINT, SIGTERM, SIGHUP and SIGQUIT give the terminal back (modes, alternate
// screen, mouse reporting) and then end the program as the signal would have;
// ncurses alone leaves the terminal raw on the last two. Under raw mode Ctrl-C is a
// key, not SIGINT; the engine treats it as Esc.
#define NCURSES_WIDECHAR 1
#include <curses.h>

#include <csignal>

#include "terminal_backend.h"

namespace rt::terminal {
namespace {

constexpr int handled[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
volatile std::sig_atomic_t installed = 0;

extern "C" void give_back_terminal(int sig) {
    if (installed) {
        installed = 0;
        endwin();  // writes the terminal's reset sequences and restores its modes
    }
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

}  // namespace

void install_signal_handlers() {
    struct sigaction sa {};
    sa.sa_handler = give_back_terminal;
    sigemptyset(&sa.sa_mask);
    for (int sig : handled) sigaddset(&sa.sa_mask, sig);
    for (int sig : handled) sigaction(sig, &sa, nullptr);
    installed = 1;
}

void remove_signal_handlers() {
    installed = 0;
    for (int sig : handled) std::signal(sig, SIG_DFL);
}

}  // namespace rt::terminal
