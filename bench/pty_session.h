#pragma once
// A program (the real kromats binary, or the bench's plain ncurses program) on a
// pseudo-terminal (80 x 25, TERM=xterm-256color, UTF-8), for the figures that only the
// terminal shows: bytes written per user action, time to the first frame, peak memory.
// Output counts as complete once the program has been quiet for a moment (it then waits
// for the next key), or once what it wrote satisfies the caller.
#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace bench {

struct Burst {
    std::string data;  // what the program wrote
    std::size_t bytes = 0;
    std::chrono::steady_clock::time_point last_byte{};  // when the last byte came
};

class PtySession {
public:
    // Starts the binary in dir with the arguments; `started` is the instant just before the spawn.
    PtySession(const std::filesystem::path& binary, const std::filesystem::path& dir,
               const std::vector<std::string>& arguments = {});
    ~PtySession();
    PtySession(const PtySession&) = delete;
    PtySession& operator=(const PtySession&) = delete;

    bool running() const { return pid_ > 0; }
    std::chrono::steady_clock::time_point started() const { return started_; }

    void send(std::string_view bytes);
    // Reads until nothing has come for `quiet` (or `limit` has passed).
    Burst read_burst(std::chrono::milliseconds quiet = std::chrono::milliseconds(150),
                     std::chrono::milliseconds limit = std::chrono::milliseconds(5000));
    // Reads until `enough` holds for what came so far, or `limit` has passed; `last_byte`
    // is when the last chunk came. Each chunk is handed to `take` as it comes; `enough` is
    // asked only when nothing more is waiting, so its work never delays a chunk's reading.
    Burst read_until(const std::function<void(std::string_view chunk)>& take, const std::function<bool()>& enough,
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

// The kromats binary built beside this benchmark, the plain ncurses program it is paired
// with, and the example workspace the build lays out.
std::filesystem::path kromats_binary();
std::filesystem::path plain_screen_binary();
std::filesystem::path example_workspace();
// A private copy of the example workspace under the run's root, so that nothing a program
// does there reaches the build's.
std::filesystem::path example_workspace_copy();

// Key sequences as an xterm sends them in the program's keypad mode.
namespace keys {
inline constexpr std::string_view enter = "\r";
inline constexpr std::string_view esc = "\x1b";
inline constexpr std::string_view up = "\x1bOA";
inline constexpr std::string_view down = "\x1bOB";
inline constexpr std::string_view right = "\x1bOC";
inline constexpr std::string_view left = "\x1bOD";
inline constexpr std::string_view alt_a =
    "\x1b"
    "a";  // Cancel on the catalog list: the program ends
inline constexpr std::string_view alt_c =
    "\x1b"
    "c";
}  // namespace keys

}  // namespace bench
