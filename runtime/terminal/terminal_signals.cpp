// SIGINT, SIGTERM, SIGHUP and SIGQUIT give the terminal back (modes, alternate
// screen, mouse reporting) and then end the program as the signal would have;
// ncurses alone leaves the terminal raw on the last two. So do the faults the program
// cannot go on from (SIGBUS, SIGSEGV, SIGILL, SIGFPE and SIGABRT: a file another program
// cut short under a mapping, a bad pointer, an abort), on a stack of their own, as the
// fault may be the stack running out; the process then ends by the signal, with a core
// dump where one is made. The handler calls nothing but async-signal-safe functions:
// ncurses may be in the middle of an update when the signal comes. Under raw mode Ctrl-C
// is a key, not SIGINT; the engine treats it as Esc.
#include <signal.h>

#include <csignal>

#include "terminal_backend.h"
#include "terminal_restore.h"

namespace rt::terminal {
namespace {

constexpr int handled[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
constexpr int fatal[] = {SIGBUS, SIGSEGV, SIGILL, SIGFPE, SIGABRT};

// The handler's stack when a fault comes, unless one is set up already.
alignas(16) char fault_stack[64 * 1024];

void use_fault_stack() {
    stack_t current{};
    if (sigaltstack(nullptr, &current) != 0 || !(current.ss_flags & SS_DISABLE)) return;
    stack_t own{};
    own.ss_sp = fault_stack;
    own.ss_size = sizeof fault_stack;
    (void)sigaltstack(&own, nullptr);  // without it, only a fault of the stack itself goes unhandled
}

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
    for (int sig : fatal) sigaddset(&sa.sa_mask, sig);
    for (int sig : handled) sigaction(sig, &sa, nullptr);
    use_fault_stack();
    sa.sa_flags = SA_ONSTACK;
    for (int sig : fatal) sigaction(sig, &sa, nullptr);
}

void remove_signal_handlers() {
    forget_terminal_give_back();
    remove_terminate_handler();
    for (int sig : handled) std::signal(sig, SIG_DFL);
    for (int sig : fatal) std::signal(sig, SIG_DFL);
}

}  // namespace rt::terminal
