#pragma once
// The real kromats binary on a pseudo-terminal (80 x 25, TERM=xterm-256color, UTF-8),
// for the figures that only the terminal shows: bytes written per user action, time to
// the first frame, peak memory. Output counts as complete once the program has been
// quiet for a moment (it then waits for the next key).
#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <string_view>

namespace bench {

struct Burst {
    std::size_t bytes = 0;
    std::chrono::steady_clock::time_point last_byte{};  // when the last byte came
};

class PtySession {
public:
    // Starts kromats in dir; `started` is the instant just before the fork.
    PtySession(const std::filesystem::path& binary, const std::filesystem::path& dir);
    ~PtySession();
    PtySession(const PtySession&) = delete;
    PtySession& operator=(const PtySession&) = delete;

    bool running() const { return pid_ > 0; }
    std::chrono::steady_clock::time_point started() const { return started_; }

    void send(std::string_view bytes);
    // Reads until nothing has come for `quiet` (or `limit` has passed).
    Burst read_burst(std::chrono::milliseconds quiet = std::chrono::milliseconds(150),
                     std::chrono::milliseconds limit = std::chrono::milliseconds(5000));
    // The program's peak resident memory so far in KiB (VmHWM; -1 when unknown). Counted
    // from its exec, unlike the rusage of the child, which includes the forked copy of this process.
    long peak_rss_kib() const;
    // Waits for the end of the program, killing it after `limit`; false when it did not end by itself.
    bool wait_for_end(std::chrono::milliseconds limit = std::chrono::milliseconds(5000));

private:
    int master_ = -1;
    pid_t pid_ = -1;
    std::chrono::steady_clock::time_point started_{};
};

// The kromats binary built beside this benchmark, and the example workspace the build lays out.
std::filesystem::path kromats_binary();
std::filesystem::path example_workspace();

// Key sequences as an xterm sends them in the program's keypad mode.
namespace keys {
inline constexpr std::string_view enter = "\r";
inline constexpr std::string_view esc = "\x1b";
inline constexpr std::string_view down = "\x1bOB";
inline constexpr std::string_view right = "\x1bOC";
inline constexpr std::string_view alt_a =
    "\x1b"
    "a";  // Cancel on the catalog list: the program ends
inline constexpr std::string_view alt_c =
    "\x1b"
    "c";
}  // namespace keys

}  // namespace bench
