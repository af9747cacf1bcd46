#pragma once
// A few threads that take parts of one check off the calling thread, all of them joined
// before the check's owner goes away (no thread outlives the call that started it). Each
// runs with every signal blocked but the faults it may raise itself, so signals keep
// reaching the main thread and the terminal's handlers, and on another processor than its
// starter. Where no thread can be started, the part runs on the calling thread at once:
// the check is the same, only slower.
#include <pthread.h>

#include <array>
#include <cstddef>

namespace rt::files {

class CheckThreads {
public:
    static constexpr std::size_t capacity = 4;
    using Part = void (*)(void* context);  // must not throw

    CheckThreads() = default;
    CheckThreads(const CheckThreads&) = delete;
    CheckThreads& operator=(const CheckThreads&) = delete;
    ~CheckThreads() { join(); }

    // Runs part(context) beside the caller; what it writes is the caller's to read after join().
    void run(Part part, void* context) noexcept;
    void join() noexcept;

private:
    struct Thread {
        pthread_t id{};
        Part part = nullptr;
        void* context = nullptr;
    };
    static void* enter(void* thread);

    std::array<Thread, capacity> threads_;
    std::size_t started_ = 0;
};

}  // namespace rt::files
