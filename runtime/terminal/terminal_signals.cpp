// Every signal whose default action ends the process gives the terminal back first
// (modes, alternate screen, mouse reporting, xterm's Alt key) and then ends the program
// as the signal would have: the requests to end (SIGINT, SIGTERM, SIGHUP, SIGQUIT), the
// others a user or another program may send (SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM,
// SIGPROF, SIGPOLL, SIGPWR, SIGXCPU, SIGSTKFLT, the real-time signals), and SIGPIPE.
// ncurses alone leaves the terminal raw on most of them. So do the faults the program
// cannot go on from (SIGBUS, SIGSEGV, SIGILL, SIGFPE, SIGABRT, SIGTRAP, SIGSYS: a file
// another program cut short under a mapping, a bad pointer, an abort), on a stack of
// their own, as the fault may be the stack running out; the process then ends by the
// signal, with a core dump where one is made. SIGKILL cannot be caught; SIGXFSZ is not
// among them, as the start-up ignores it so that a write past the file size limit fails
// as an error. When the handlers are removed, a signal that was ignored before stays
// ignored; the others get their default action (not ncurses' handlers, which exit).
// The handler calls nothing but async-signal-safe functions: ncurses may be in the
// middle of an update when the signal comes. Under raw mode Ctrl-C is a key, not
// SIGINT; the engine treats it as Esc.
#include <signal.h>

#include <csignal>
#include <vector>

#include "terminal_backend.h"
#include "terminal_restore.h"

namespace rt::terminal {
namespace {

constexpr int handled[] = {SIGINT,    SIGTERM, SIGHUP,  SIGQUIT, SIGUSR1, SIGUSR2,   SIGALRM,
                           SIGVTALRM, SIGPROF, SIGPOLL, SIGPWR,  SIGXCPU, SIGSTKFLT, SIGPIPE};
constexpr int fatal[] = {SIGBUS, SIGSEGV, SIGILL, SIGFPE, SIGABRT, SIGTRAP, SIGSYS};

// The requests to end and the real-time signals (whose numbers glibc settles at run time).
std::vector<int> ending_signals() {
    std::vector<int> all(std::begin(handled), std::end(handled));
    for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) all.push_back(sig);
    return all;
}

bool ignored_before[NSIG];  // each handled signal's disposition before install

void handle(int sig, const struct sigaction& sa) {
    struct sigaction was {};
    if (sigaction(sig, &sa, &was) == 0) ignored_before[sig] = was.sa_handler == SIG_IGN;
}

void unhandle(int sig) { std::signal(sig, ignored_before[sig] ? SIG_IGN : SIG_DFL); }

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
    install_suspend_handlers();
    const std::vector<int> ending = ending_signals();
    struct sigaction sa {};
    sa.sa_handler = give_back_terminal;
    sigemptyset(&sa.sa_mask);
    for (int sig : ending) sigaddset(&sa.sa_mask, sig);
    for (int sig : fatal) sigaddset(&sa.sa_mask, sig);
    for (int sig : ending) handle(sig, sa);
    use_fault_stack();
    sa.sa_flags = SA_ONSTACK;
    for (int sig : fatal) handle(sig, sa);
}

void remove_signal_handlers() {
    forget_terminal_give_back();
    remove_terminate_handler();
    remove_suspend_handlers();
    for (int sig : ending_signals()) unhandle(sig);
    for (int sig : fatal) unhandle(sig);
}

}  // namespace rt::terminal
