// The programs these tests run call endwin through this wrapper. Called from inside a
// signal handler (one of the signals the terminal handles is blocked, as the handler's
// mask makes it; SIGABRT aside, which the wrapper raises) it ends the program with
// SIGABRT instead: ncurses is not async-signal-safe, and a signal arriving during an
// update would hang or garble the terminal. The ending tests then see the wrong signal.
#include <dlfcn.h>
#include <signal.h>

#include <cstdlib>
#include <initializer_list>

extern "C" int endwin() {
    sigset_t blocked;
    sigemptyset(&blocked);
    sigprocmask(SIG_BLOCK, nullptr, &blocked);
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGBUS, SIGSEGV, SIGILL, SIGFPE})
        if (sigismember(&blocked, sig)) std::abort();
    static const auto real = reinterpret_cast<int (*)()>(dlsym(RTLD_NEXT, "endwin"));
    return real ? real() : -1;
}
