// Terminals other than 80 x 25: which display rows a terminal of 24 rows shows, the
// notice on a smaller one, the view following the focus (and the mouse following the
// view) on a pseudo-terminal, and terminals that cannot run a full-screen display.
#include <gtest/gtest.h>

#include "runtime/terminal_mapping.h"
#include "support/pty_terminal.h"
#include "terminal_child.h"

namespace {

using pty_test::PtyTerminal;
using rt::display::Rows;
using rt::terminal::first_shown_row;

TEST(TerminalView, TwentyFourRowsFollowTheWork) {
    struct Case {
        const char* what;
        int first;  // shown until now
        Rows window, focus;
        int want;
    };
    const std::vector<Case> cases = {
        {"a window that fits stays in view", 1, {9, 17}, {13, 13}, 1},
        {"a window on the last rows moves the view by one", 1, {3, 25}, {25, 25}, 2},
        {"a window that fits comes into view whole", 2, {1, 22}, {5, 5}, 1},
        {"in a window taller than the view, the focus on the last row", 1, {1, 25}, {25, 25}, 2},
        {"... and back on row 2: the fewest rows, so no move", 2, {1, 25}, {2, 2}, 2},
        {"... and on row 1", 2, {1, 25}, {1, 1}, 1},
        {"focus and cursor taller than the view: their top", 2, {1, 25}, {1, 25}, 1},
        {"nothing to keep in view: the view stays", 2, {}, {}, 2},
        {"a view never starts past the display's end", 5, {}, {}, 2},
    };
    for (const Case& c : cases) EXPECT_EQ(first_shown_row(c.first, 24, c.window, c.focus), c.want) << c.what;
    // Any taller terminal shows the whole display.
    EXPECT_EQ(first_shown_row(1, 25, Rows{1, 25}, Rows{25, 25}), 1);
}

TEST(TerminalView, NoticeIsWrappedAtWordsForEveryWidth) {
    for (bool at_start : {true, false}) {
        const std::string notice = rt::terminal::size_notice(52, 17, at_start);
        EXPECT_NE(notice.find("80 x 24"), std::string::npos) << notice;
        EXPECT_NE(notice.find("52 x 17"), std::string::npos) << notice;
        EXPECT_EQ(notice.find("press q to quit") != std::string::npos, at_start) << notice;
        for (int width = 10; width < 80; ++width) {
            const std::vector<std::string> lines = rt::terminal::wrap(notice, width);
            std::string joined;
            for (const std::string& line : lines) {
                EXPECT_LE(int(line.size()), width) << line;
                EXPECT_FALSE(line.empty() || line.front() == ' ' || line.back() == ' ') << "\"" << line << "\"";
                joined += (joined.empty() ? "" : " ") + line;
            }
            EXPECT_EQ(joined, notice) << "width " << width << ": every word whole, in order";
        }
    }
    // A word longer than the line is cut across lines.
    EXPECT_EQ(rt::terminal::wrap("ab  abcdefg h", 3), (std::vector<std::string>{"ab", "abc", "def", "g h"}));
    EXPECT_TRUE(rt::terminal::wrap("anything", 0).empty());
}

std::vector<std::string> child_env(const char* which, const char* term = "xterm-256color") {
    return {std::string(terminal_test::child_variable) + "=" + which, std::string("TERM=") + term, "LC_ALL=C.UTF-8",
            "ASAN_OPTIONS=detect_leaks=0"};
}

TEST(TerminalView, ViewFollowsTheFocusAndTheMouseFollowsTheView) {
    PtyTerminal t(24, 80);
    ASSERT_TRUE(t.start({terminal_test::self_path()}, child_env("tall")));
    auto shows = [&](int row, const char* text) { return t.row_text(row).find(text) != std::string::npos; };
    ASSERT_TRUE(t.wait_for([&] { return shows(1, "Top row") && shows(2, " First "); })) << t.screen_text();
    auto status = [&](const std::string& want) {
        return t.wait_for([&] { return t.screen_text().find(want) != std::string::npos; });
    };

    // Tab to Last, on the display's row 25: the view moves one row down.
    t.key(VTERM_KEY_TAB);
    ASSERT_TRUE(t.wait_for([&] { return shows(24, " Last ") && shows(1, " First "); })) << t.screen_text();
    ASSERT_TRUE(status("N=1")) << t.screen_text();
    EXPECT_NE(t.row_text(terminal_test::tall_status_row - 1).find("F=0 K=258 N=1"), std::string::npos)
        << "the display's row 12 on the terminal's row 11" << t.screen_text();

    // A click on the terminal's last row is a click on the display's row 25.
    t.click(24, 5);
    ASSERT_TRUE(status("F=2 K=998 N=2")) << t.screen_text();
    // A click on the terminal's first row is on the display's row 2: First. The view
    // keeps First in sight without moving.
    t.click(1, 5);
    ASSERT_TRUE(status("F=1 K=4000 N=3")) << t.screen_text();
    t.settle();
    EXPECT_TRUE(shows(1, " First ")) << t.screen_text();

    // One row more and the whole display is shown again.
    t.resize(25, 80);
    ASSERT_TRUE(t.wait_for([&] { return shows(1, "Top row") && shows(25, " Last "); })) << t.screen_text();
    t.key(VTERM_KEY_ESCAPE);
    EXPECT_EQ(t.wait_exit(), 0);
}

// Refused like a terminal that is not there: one line on standard error (here the
// terminal itself), status 1, and not one control sequence sent, not even one that
// TERM holds.
TEST(TerminalView, TerminalsThatCannotRunAFullScreenDisplayAreRefused) {
    for (const char* term : {"dumb", "no-such-terminal", "\x1b[2J\x1b]0;x\x07"}) {
        SCOPED_TRACE(term);
        PtyTerminal t(25, 80);
        ASSERT_TRUE(t.start({terminal_test::self_path()}, child_env("form", term)));
        EXPECT_EQ(t.wait_exit(), 1) << t.screen_text();
        std::string line = t.row_text(1);
        line.erase(line.find_last_not_of(' ') + 1);
        EXPECT_EQ(line.rfind("kromats: ", 0), 0u) << line;
        const bool printable = std::string_view(term).find('\x1b') == std::string_view::npos;
        if (printable) EXPECT_NE(line.find(term), std::string::npos) << line;
        else EXPECT_NE(line.find("\"?[2J?]0;x?\""), std::string::npos) << "control characters are not sent: " << line;
        EXPECT_NE(line.find("TERM"), std::string::npos) << line;
        EXPECT_EQ(t.bytes_received(), line.size() + 2) << "the line and its end, nothing else";
        EXPECT_FALSE(t.alternate_screen());
        EXPECT_EQ(t.modes().c_lflag, t.initial_modes().c_lflag);
    }
}

}  // namespace
