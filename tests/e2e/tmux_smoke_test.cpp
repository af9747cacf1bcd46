// Smoke test under tmux, a terminal the user may well run kromats in: the catalog list is
// drawn in colour, Select opens a style, Cancel goes back, Cancel ends with status 0, and
// the files are untouched.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "catalog_reader.h"
#include "e2e_paths.h"
#include "support/workspace.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;

std::string quoted(const std::string& s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

struct CommandResult {
    int status;
    std::string output;
};

CommandResult run(const std::string& command) {
    CommandResult r{-1, {}};
    FILE* p = popen((command + " 2>&1").c_str(), "r");
    if (!p) return r;
    char buffer[4096];
    for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, p)) > 0;) r.output.append(buffer, n);
    int status = pclose(p);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

class Tmux {
public:
    explicit Tmux(const std::filesystem::path& dir) : socket_((dir / "sock").string()) {}
    ~Tmux() { tmux("kill-server"); }

    CommandResult tmux(const std::string& args) const {
        return run("LANG=C.UTF-8 LC_ALL=C.UTF-8 tmux -u -S " + quoted(socket_) + " -f /dev/null " + args);
    }
    // The pane's text; with escapes, its colours as escape sequences between the characters.
    std::string capture(bool escapes = false) const {
        return tmux(std::string("capture-pane -p -N ") + (escapes ? "-e " : "") + "-t kromats").output;
    }
    bool wait_for(const std::string& text, bool shown = true, std::chrono::milliseconds deadline = 15s) const {
        auto end = std::chrono::steady_clock::now() + deadline;
        while (std::chrono::steady_clock::now() < end) {
            if ((capture().find(text) != std::string::npos) == shown) return true;
            std::this_thread::sleep_for(50ms);  // polling interval, not a wait for the program
        }
        return false;
    }

private:
    std::string socket_;
};

TEST(KromatsUnderTmux, DrawsTheCatalogInColourAndEndsCleanly) {
    if (run("tmux -V").status != 0) GTEST_SKIP() << "tmux is not installed";
    // tmux's socket and kromats' exit status live beside the workspace, not in it. The
    // status goes through a file: tmux does not always keep the last output or the exit
    // status of a pane whose process ends at once.
    test_support::Workspace scratch;
    const std::filesystem::path status_file = scratch.path() / "status";
    const std::filesystem::path error_file = scratch.path() / "stderr";
    test_support::Workspace ws;
    copy_example_workspace(ws.path());
    const auto before = directory_contents(ws.path());

    Tmux tmux(scratch.path());
    CommandResult started =
        tmux.tmux("new-session -d -s kromats -x 80 -y 25 -c " + quoted(ws.path().string()) +
                  " \\; set-option -g default-terminal tmux-256color \\; set-option -g remain-on-exit on"
                  " \\; respawn-pane -k -t kromats " +
                  quoted(quoted(binary().string()) + " 2>" + quoted(error_file.string()) + "; echo $? >" +
                         quoted(status_file.string())));
    ASSERT_EQ(started.status, 0) << started.output;

    ASSERT_TRUE(tmux.wait_for("Template for new styles")) << tmux.capture();
    std::string screen = tmux.capture();
    EXPECT_NE(screen.find("BLUE      Light text on blue"), std::string::npos) << screen;
    EXPECT_NE(screen.find("█▄▄▄▄"), std::string::npos) << "block characters" << screen;
    // Blue on White frame blocks and the Light White on Black highlighted line, in the
    // xterm-256 shades of the display colours.
    std::string coloured = tmux.capture(true);
    EXPECT_NE(coloured.find("\x1b[38;5;19m\x1b[48;5;248m█"), std::string::npos) << coloured;
    EXPECT_NE(coloured.find("\x1b[38;5;231m\x1b[48;5;16m BLUE"), std::string::npos) << coloured;

    tmux.tmux("send-keys -t kromats Enter");
    ASSERT_TRUE(tmux.wait_for("Current:  BLUE.sty")) << tmux.capture();
    ASSERT_TRUE(tmux.wait_for("Window background")) << tmux.capture();
    tmux.tmux("send-keys -t kromats M-a");  // Cancel in the element list
    ASSERT_TRUE(tmux.wait_for("Current:", false)) << tmux.capture();
    ASSERT_TRUE(tmux.wait_for("Template for new styles")) << tmux.capture();
    tmux.tmux("send-keys -t kromats M-a");  // Cancel in the catalog list ends the program
    auto end = std::chrono::steady_clock::now() + 15s;
    while (file_bytes(status_file).empty() && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(50ms);
    EXPECT_EQ(file_bytes(status_file), "0\n") << tmux.capture();
    EXPECT_EQ(file_bytes(error_file), "") << "a normal end writes nothing on standard error";
    EXPECT_EQ(directory_contents(ws.path()), before);
}

}  // namespace
}  // namespace e2e
