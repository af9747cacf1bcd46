// Parts of a check run beside the caller: each on a thread of its own with every signal
// blocked but its own faults, all of them done once join() returns, and those beyond the threads there are
// room for on the caller itself.
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>

#include <array>

#include "runtime/check_threads.h"

namespace {

using rt::files::CheckThreads;

struct Part {
    pthread_t thread{};
    bool ran = false;
    bool signals_blocked = false;
    bool faults_open = false;

    static void run(void* self) {
        Part& p = *static_cast<Part*>(self);
        sigset_t mask;
        pthread_sigmask(SIG_SETMASK, nullptr, &mask);
        p.signals_blocked =
            sigismember(&mask, SIGINT) == 1 && sigismember(&mask, SIGWINCH) == 1 && sigismember(&mask, SIGTERM) == 1;
        // A fault of the thread's own still reaches the handlers that give the terminal back.
        p.faults_open = sigismember(&mask, SIGSEGV) == 0 && sigismember(&mask, SIGBUS) == 0;
        p.thread = pthread_self();
        p.ran = true;
    }
};

TEST(CheckThreads, RunEachPartOnAThreadWithSignalsBlockedAndTheRestOnTheCaller) {
    std::array<Part, CheckThreads::capacity + 2> parts{};
    {
        CheckThreads threads;
        for (Part& p : parts) threads.run(&Part::run, &p);
        threads.join();
        for (std::size_t i = 0; i < parts.size(); ++i) {
            const Part& p = parts[i];
            ASSERT_TRUE(p.ran) << i;
            const bool on_caller = pthread_equal(p.thread, pthread_self()) != 0;
            if (i < CheckThreads::capacity) {
                EXPECT_FALSE(on_caller) << i;
                EXPECT_TRUE(p.signals_blocked) << i;
                EXPECT_TRUE(p.faults_open) << i;
            } else {
                EXPECT_TRUE(on_caller) << i;
            }
        }
    }
    sigset_t mask;
    pthread_sigmask(SIG_SETMASK, nullptr, &mask);
    EXPECT_EQ(sigismember(&mask, SIGINT), 0) << "the caller's own signals stay as they were";
}

TEST(CheckThreads, JoinAtTheEndOfTheirScope) {
    Part part;
    {
        CheckThreads threads;
        threads.run(&Part::run, &part);
    }
    EXPECT_TRUE(part.ran);
}

}  // namespace
