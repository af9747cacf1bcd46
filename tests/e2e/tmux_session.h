#pragma once
// The real kromats in a tmux pane (a server of its own on a socket beside the test's
// workspace), read back with capture-pane: what a user of tmux sees.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

#include "support/shell_command.h"

namespace e2e {

using test_support::shell_quoted;
using CommandResult = test_support::ShellRun;

inline CommandResult run(const std::string& command) { return test_support::shell(command); }

inline bool installed(const std::string& version_command) { return run(version_command).status == 0; }

class Tmux {
public:
    explicit Tmux(const std::filesystem::path& dir) : socket_((dir / "sock").string()) {}
    ~Tmux() { tmux("kill-server"); }
    Tmux(const Tmux&) = delete;
    Tmux& operator=(const Tmux&) = delete;

    CommandResult tmux(const std::string& args) const {
        return run("LANG=C.UTF-8 LC_ALL=C.UTF-8 tmux -u -S " + shell_quoted(socket_) + " -f /dev/null " + args);
    }
    // The pane's text; with escapes, its colours as escape sequences between the characters.
    std::string capture(bool escapes = false) const {
        return tmux(std::string("capture-pane -p -N ") + (escapes ? "-e " : "") + "-t kromats").output;
    }
    bool wait_for(const std::string& text, bool shown = true,
                  std::chrono::milliseconds deadline = std::chrono::seconds(15)) const {
        auto end = std::chrono::steady_clock::now() + deadline;
        while (std::chrono::steady_clock::now() < end) {
            if ((capture().find(text) != std::string::npos) == shown) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));  // polling interval, not a wait for the program
        }
        return false;
    }

private:
    std::string socket_;
};

}  // namespace e2e
