// The real kromats inside the multiplexers people run a full-screen program in: tmux with
// the TERM values its users set (xterm-256color is among the commonest lines of a tmux
// configuration), and GNU screen (run in a tmux pane, which is read back with
// capture-pane: screen's own hardcopy keeps one byte of each character). At each step
// of a short session the characters the multiplexer shows equal those of the same
// session read through libvterm. A run of blocks written as one block and a repeat came
// out short in both, and inside screen a lone Esc was held back while the mouse was
// reported, so the grid's Esc did nothing.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "kromats_fixture.h"
#include "support/workspace.h"
#include "tmux_session.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;

struct Multiplexer {
    const char* name;    // for the test's name
    const char* term;    // TERM as kromats sees it
    bool inside_screen;  // GNU screen runs in the tmux pane, kromats inside it
};

void PrintTo(const Multiplexer& m, std::ostream* out) { *out << m.name; }

const Multiplexer multiplexers[] = {
    {"TmuxAsXterm256color", "xterm-256color", false},     {"TmuxAsScreen256color", "screen-256color", false},
    {"TmuxAsTmux256color", "tmux-256color", false},       {"GnuScreenAsScreen256color", "screen-256color", true},
    {"GnuScreenAsXterm256color", "xterm-256color", true},
};

struct Step {
    const char* what;
    const char* tmux_keys;                        // as send-keys names them; empty: none
    std::function<void(TerminalSession&)> press;  // the same keys on the libvterm terminal
    std::function<bool(TerminalSession&)> shown;  // what the step waits for there
};

std::string rstripped(std::string line) {
    while (!line.empty() && (line.back() == ' ' || line.back() == '\r')) line.pop_back();
    return line;
}

std::string screen_of(const TerminalSession& t) {
    std::string out;
    for (int r = 1; r <= t.rows(); ++r) out += rstripped(t.row_text(r)) + "\n";
    return out;
}

std::string screen_of(const std::string& capture) {
    std::istringstream in(capture);
    std::string out;
    int rows = 0;
    for (std::string line; rows < 25 && std::getline(in, line); ++rows) out += rstripped(line) + "\n";
    for (; rows < 25; ++rows) out += "\n";
    return out;
}

// The libvterm screen once the program has written nothing more for a while.
std::string settled(TerminalSession& t) {
    std::string last = screen_of(t);
    for (int i = 0; i < 40; ++i) {
        t.wait_until([] { return false; }, 250ms);
        const std::string now = screen_of(t);
        if (now == last) return now;
        last = now;
    }
    return last;
}

class KromatsInAMultiplexer : public testing::TestWithParam<Multiplexer> {};

TEST_P(KromatsInAMultiplexer, ShowsWhatLibvtermShowsAtEveryStep) {
    const Multiplexer& m = GetParam();
    if (!installed("tmux -V")) GTEST_SKIP() << "tmux is not installed";
    if (m.inside_screen && !installed("screen -v")) GTEST_SKIP() << "GNU screen is not installed";

    test_support::Workspace scratch, reference_ws, multiplexed_ws;
    copy_example_workspace(reference_ws.path());
    copy_example_workspace(multiplexed_ws.path());
    TerminalSession reference(binary(), reference_ws.path(), 25, 80, m.term);

    std::string command = shell_quoted(binary().string());
    std::string pane_term = m.term;
    if (m.inside_screen) {
        const std::filesystem::path sockets = scratch.path() / "screens", rc = scratch.path() / "screenrc";
        std::filesystem::create_directory(sockets);
        std::filesystem::permissions(sockets, std::filesystem::perms::owner_all);
        // Without autodetach, screen ends its window with kromats when the tmux server goes.
        std::ofstream(rc) << "startup_message off\nautodetach off\nterm " << m.term << "\n";
        command = "env SCREENDIR=" + shell_quoted(sockets.string()) + " screen -U -c " + shell_quoted(rc.string()) +
                  " " + command;
        pane_term = "tmux-256color";
    }
    Tmux tmux(scratch.path());
    const CommandResult started =
        tmux.tmux("new-session -d -s kromats -x 80 -y 25 -c " + shell_quoted(multiplexed_ws.path().string()) +
                  " \\; set-option -g status off \\; set-option -g default-terminal " + pane_term +
                  " \\; respawn-pane -k -t kromats " + shell_quoted(command));
    ASSERT_EQ(started.status, 0) << started.output;

    auto contains = [](const char* text) { return [text](TerminalSession& t) { return t.contains(text); }; };
    auto key = [](VTermKey k) { return [k](TerminalSession& t) { t.key(k); }; };
    const Step steps[] = {
        {"the first frame", "", nullptr,
         [](TerminalSession& t) {
             return t.contains(default_line) && t.contains("█▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄█");
         }},
        {"a list move", "Down", key(VTERM_KEY_DOWN), nullptr},
        {"the element list", "Enter", key(VTERM_KEY_ENTER), contains("Mono:")},
        {"the grid", "M-c", [](TerminalSession& t) { t.alt('c'); }, contains("Color Selected")},
        {"a grid move right", "Right", key(VTERM_KEY_RIGHT), nullptr},
        {"a grid move down", "Down", key(VTERM_KEY_DOWN), nullptr},
        {"Esc closes the grid", "Escape", key(VTERM_KEY_ESCAPE),
         [](TerminalSession& t) { return !t.contains("Color Selected"); }},
        {"back to the catalog", "M-a", [](TerminalSession& t) { t.alt('a'); },
         [](TerminalSession& t) { return !t.contains("Mono:"); }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        if (step.press) step.press(reference);
        if (*step.tmux_keys) tmux.tmux(std::string("send-keys -t kromats ") + step.tmux_keys);
        if (step.shown) {
            ASSERT_TRUE(reference.wait_until([&] { return step.shown(reference); })) << reference.dump();
        }
        const std::string expected = settled(reference);
        std::string seen;
        const auto end = std::chrono::steady_clock::now() + 10s;
        while ((seen = screen_of(tmux.capture())) != expected && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(50ms);  // polling interval, not a wait for the program
        ASSERT_EQ(seen, expected) << "the multiplexer (first) and libvterm (second) differ";
    }
    // Cancel on the catalog ends both.
    reference.alt('a');
    tmux.tmux("send-keys -t kromats M-a");
    EXPECT_TRUE(reference.wait_for_end().ended);
    EXPECT_TRUE(tmux.wait_for("Template for new styles", false)) << tmux.capture();
}

INSTANTIATE_TEST_SUITE_P(Multiplexers, KromatsInAMultiplexer, testing::ValuesIn(multiplexers),
                         [](const testing::TestParamInfo<Multiplexer>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace e2e
