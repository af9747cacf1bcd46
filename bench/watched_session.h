#pragma once
// A program on a pseudo-terminal whose output is also played on an emulator, so that the
// screen can be read before and after each action and every byte it wrote is kept.
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "emulated_terminal.h"
#include "paired_rounds.h"
#include "pty_session.h"

namespace bench {

class WatchedSession {
public:
    WatchedSession(const std::filesystem::path& binary, const std::filesystem::path& dir,
                   const std::vector<std::string>& arguments = {});

    // Reads what the program writes until it has been quiet for a while.
    Burst settle(std::chrono::milliseconds quiet = std::chrono::milliseconds(250));
    void send(std::string_view keys) { session_.send(keys); }
    Screen screen() const { return terminal_.screen(); }
    const std::string& history() const { return history_; }
    PtySession& session() { return session_; }

private:
    PtySession session_;
    EmulatedTerminal terminal_;
    std::string history_;
};

// The bytes that sending `keys` (nothing: the start) makes the program write, beside the
// economical update of the screen's change, as a round {kromats, minimum}. Empty, with
// `failure` set, when nothing was written or the economical update does not reproduce the
// screen the program left.
std::optional<Round> action_bytes(WatchedSession& session, std::string_view keys, std::string& failure);

}  // namespace bench
