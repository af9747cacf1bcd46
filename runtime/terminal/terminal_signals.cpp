// SIGINT, SIGTERM, SIGHUP and SIGQUIT give the terminal back (modes, alternate
// screen, mouse reporting) and then end the program as the signal would have;
// ncurses alone leaves the terminal raw on the last two. The handler calls nothing but
// async-signal-safe functions: ncurses may be in the middle of an update when the signal
// comes. Under raw mode Ctrl-C is a key, not SIGINT; the engine treats it as Esc.
#include <csignal>

#include "terminal_backend.h"
#include "terminal_restore.h"

namespace rt::terminal {
namespace {

constexpr int handled[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

extern "C" void give_back_terminal(int sig) {
    give_back_terminal_now();
    std::signal(sig, SIG_DFL);
    std::raise(sig);  // delivered as the handler returns, with the signal's own default
}

}  // namespace

void install_signal_handlers() {
    prepare_terminal_give_back();
    install_terminate_handler();
    struct sigaction sa {};
    sa.sa_handler = give_back_terminal;
    sigemptyset(&sa.sa_mask);
    for (int sig : handled) sigaddset(&sa.sa_mask, sig);
    for (int sig : handled) sigaction(sig, &sa, nullptr);
}

void remove_signal_handlers() {
    forget_terminal_give_back();
    remove_terminate_handler();
    for (int sig : handled) std::signal(sig, SIG_DFL);
}

}  // namespace rt::terminal
