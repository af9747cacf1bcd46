#include "runtime/check_threads.h"

#include <sched.h>
#include <signal.h>

namespace rt::files {

namespace {
// Room for a part's buffers of some tens of KiB and what it calls.
constexpr std::size_t stack_size = std::size_t(512) << 10;

// Every signal blocked on the calling thread while it lives, so that a thread started
// meanwhile starts with them blocked; all but the faults a thread raises itself, which a
// blocked mask would turn into a kill that leaves the terminal as it is, where the
// process's handlers give it back.
class AllSignalsBlocked {
public:
    AllSignalsBlocked() noexcept {
        sigset_t all;
        sigfillset(&all);
        for (int fault : {SIGBUS, SIGSEGV, SIGILL, SIGFPE}) sigdelset(&all, fault);
        ok_ = ::pthread_sigmask(SIG_SETMASK, &all, &kept_) == 0;
    }
    ~AllSignalsBlocked() {
        if (ok_) ::pthread_sigmask(SIG_SETMASK, &kept_, nullptr);
    }
    AllSignalsBlocked(const AllSignalsBlocked&) = delete;
    AllSignalsBlocked& operator=(const AllSignalsBlocked&) = delete;
    bool ok() const { return ok_; }

private:
    sigset_t kept_;
    bool ok_ = false;
};

bool start(pthread_t& id, void* (*enter)(void*), void* arg) {
    pthread_attr_t attr;
    if (::pthread_attr_init(&attr) != 0) return false;
    (void)::pthread_attr_setstacksize(&attr, stack_size);
    // Anywhere this thread may run but where it runs now: the scheduler would otherwise
    // often start a new thread on its starter's processor, before the starter or behind
    // it, while others are idle. A thread started from one started so avoids both.
    cpu_set_t elsewhere;
    const int here = ::sched_getcpu();
    if (here >= 0 && ::sched_getaffinity(0, sizeof elsewhere, &elsewhere) == 0 && CPU_COUNT(&elsewhere) > 1) {
        CPU_CLR(here, &elsewhere);
        (void)::pthread_attr_setaffinity_np(&attr, sizeof elsewhere, &elsewhere);
    }
    const int failed = ::pthread_create(&id, &attr, enter, arg);
    ::pthread_attr_destroy(&attr);
    return failed == 0;
}
}  // namespace

void* CheckThreads::enter(void* thread) {
    const Thread& t = *static_cast<Thread*>(thread);
    t.part(t.context);
    return nullptr;
}

void CheckThreads::run(Part part, void* context) noexcept {
    if (started_ < capacity) {
        Thread& t = threads_[started_];
        t.part = part;
        t.context = context;
        AllSignalsBlocked blocked;
        if (blocked.ok() && start(t.id, &CheckThreads::enter, &t)) {
            ++started_;
            return;
        }
    }
    part(context);
}

void CheckThreads::join() noexcept {
    for (std::size_t i = 0; i < started_; ++i) ::pthread_join(threads_[i].id, nullptr);
    started_ = 0;
}

}  // namespace rt::files
