// Smoke test under tmux, a terminal the user may well run kromats in: the catalog list is
// drawn in colour, Select opens a style, Cancel goes back, Cancel ends with status 0, and
// the files are untouched. And a stop from the shell's job control, with fg after it.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "catalog_reader.h"
#include "e2e_paths.h"
#include "support/workspace.h"
#include "tmux_session.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;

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
        tmux.tmux("new-session -d -s kromats -x 80 -y 25 -c " + shell_quoted(ws.path().string()) +
                  " \\; set-option -g default-terminal tmux-256color \\; set-option -g remain-on-exit on"
                  " \\; respawn-pane -k -t kromats " +
                  shell_quoted(shell_quoted(binary().string()) + " 2>" + shell_quoted(error_file.string()) +
                               "; echo $? >" + shell_quoted(status_file.string())));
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

// Stopped from outside (kill -TSTP) and brought back with the shell's fg, the frame is
// drawn whole again, not left blank until its cells change.
TEST(KromatsUnderTmux, IsDrawnWholeAgainAfterAStopAndFg) {
    if (run("tmux -V").status != 0) GTEST_SKIP() << "tmux is not installed";
    test_support::Workspace scratch, ws;
    copy_example_workspace(ws.path());
    const std::filesystem::path pid_file = scratch.path() / "pid";
    Tmux tmux(scratch.path());
    CommandResult started = tmux.tmux("new-session -d -s kromats -x 80 -y 25 -c " + shell_quoted(ws.path().string()) +
                                      " \\; set-option -g status off \\; respawn-pane -k -t kromats " +
                                      shell_quoted("env PS1='$ ' bash --norc --noprofile -i"));
    ASSERT_EQ(started.status, 0) << started.output;
    ASSERT_TRUE(tmux.wait_for("$")) << tmux.capture();
    const std::string job = "sh -c 'echo $$ >" + pid_file.string() + "; exec " + binary().string() + "'";
    tmux.tmux("send-keys -t kromats " + shell_quoted(job) + " Enter");
    ASSERT_TRUE(tmux.wait_for("Template for new styles")) << tmux.capture();
    std::this_thread::sleep_for(300ms);  // the rest of the frame
    const std::string frame = tmux.capture();

    ASSERT_EQ(run("kill -TSTP " + file_bytes(pid_file)).status, 0);
    ASSERT_TRUE(tmux.wait_for("Stopped")) << tmux.capture();
    tmux.tmux("send-keys -t kromats fg Enter");
    auto end = std::chrono::steady_clock::now() + 10s;
    while (tmux.capture() != frame && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(50ms);
    EXPECT_EQ(tmux.capture(), frame) << "after fg (first) and before the stop (second)";

    tmux.tmux("send-keys -t kromats M-a");  // Cancel: the program ends, the shell is back
    EXPECT_TRUE(tmux.wait_for("Template for new styles", false)) << tmux.capture();
}

}  // namespace
}  // namespace e2e
