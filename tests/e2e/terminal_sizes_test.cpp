// The real program on terminals other than 80 x 25: every window worked through on a
// terminal of 80 x 24, and the notice of a terminal too small at start-up, which is left
// with q, Esc or Ctrl-C before any file is touched, or goes on once the terminal grows.
#include <gtest/gtest.h>

#include <functional>

#include "kromats_fixture.h"

namespace e2e {
namespace {

constexpr std::uint8_t focused_button = 0x47;  // White on Red

std::string repeated(std::string_view s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

class KromatsOn80x24 : public KromatsInTerminal {
protected:
    TerminalSession& start_small() {
        session_ = std::make_unique<TerminalSession>(binary(), dir(), 24, 80);
        return *session_;
    }
    // Tab as often as it takes to reach the button with this text, which then shows the focus.
    static testing::AssertionResult tab_to(TerminalSession& t, std::string_view button, int tabs = 1) {
        for (int i = 0; i < tabs; ++i) t.key(VTERM_KEY_TAB);
        if (t.wait_until([&] {
                auto at = t.find(button);
                return at && t.attribute(at->row, at->column) == focused_button;  // its leading blank
            }))
            return testing::AssertionSuccess();
        return testing::AssertionFailure() << "\"" << button << "\" has no focus after " << tabs << " Tab:" << t.dump();
    }

private:
    std::unique_ptr<TerminalSession> session_;
};

TEST_F(KromatsOn80x24, EveryWindowAndEveryButtonIsReached) {
    TerminalSession& t = start_small();
    // The catalog list: its top row on the terminal's first row, its buttons above the last.
    ASSERT_TRUE(shows(t, " Cancel |"));
    ASSERT_TRUE(shows(t, blue_line));
    EXPECT_TRUE(t.wait_until([&] { return t.text(1, 19, 43) == repeated("█", 43); })) << t.dump();
    for (const char* button : {" Insert |", " Change |", " Delete |", " Select ", " Cancel |"})
        EXPECT_TRUE(tab_to(t, button));

    // The record form, whole, with both of its buttons.
    t.alt('i');
    ASSERT_TRUE(shows(t, "Record will be added"));
    EXPECT_TRUE(tab_to(t, "  Ok  |", 2));  // past the description
    EXPECT_TRUE(tab_to(t, "  Cancel  "));
    t.key(VTERM_KEY_ESCAPE);
    ASSERT_TRUE(hides(t, "Record will be added"));

    // The element list: its bottom row is the terminal's row 23.
    t.alt('s');  // Select, on the highlighted BLUE
    ASSERT_TRUE(shows(t, "Current:  BLUE.sty"));
    ASSERT_TRUE(shows(t, "Mono:  Window background"));
    const std::string bottom_row = "█" + repeated("▄", 65) + "█";
    EXPECT_TRUE(t.wait_until([&] { return t.text(23, 7, 67) == bottom_row; })) << t.dump();
    for (const char* button : {" Color ", " Monochrome ", " Cancel ", " Save "}) EXPECT_TRUE(tab_to(t, button));

    // The colour grid: its last grid row, the name and the buttons on row 23, pressed
    // with the mouse. Cancel keeps the colour, OK takes the framed one.
    t.alt('c');
    ASSERT_TRUE(shows(t, "Color Selected"));
    ASSERT_TRUE(shows(t, "Light White on Blue"));
    ASSERT_TRUE(shows(t, " Cancel "));
    EXPECT_EQ(t.text(18, 10, 1), "■") << "the grid's last row" << t.dump();
    auto cancel = t.find(" Cancel ");
    ASSERT_TRUE(cancel && cancel->row == 23) << t.dump();
    t.key(VTERM_KEY_DOWN);
    ASSERT_TRUE(shows(t, "Light White on Green"));
    t.click(cancel->row, cancel->column + 2);
    ASSERT_TRUE(hides(t, "Color Selected"));
    auto colour_band = t.find("Color: Window background");
    ASSERT_TRUE(colour_band) << t.dump();
    const Position band{colour_band->row, colour_band->column + 7};
    EXPECT_TRUE(painted(t, band, 0x1F)) << "Cancel keeps the colour";

    t.alt('c');
    ASSERT_TRUE(shows(t, "Color Selected"));
    t.key(VTERM_KEY_DOWN);
    ASSERT_TRUE(shows(t, "Light White on Green"));
    auto ok = t.find(" OK ");
    ASSERT_TRUE(ok && ok->row == 23) << t.dump();
    t.click(ok->row, ok->column + 1);
    ASSERT_TRUE(hides(t, "Color Selected"));
    EXPECT_TRUE(painted(t, band, 0x2F)) << "OK takes the framed colour";

    t.alt('a');  // Cancel: the file stays as it was
    ASSERT_TRUE(hides(t, "Current:"));
    ASSERT_TRUE(shows(t, blue_line));
    quit(t);
}

struct QuitKey {
    const char* name;
    std::function<void(TerminalSession&)> press;
};

TEST(KromatsOnASmallTerminal, NoticeIsLeftWithQEscOrCtrlCAndNothingIsCreated) {
    const QuitKey keys[] = {
        {"q", [](TerminalSession& t) { t.type("q"); }},
        {"Esc", [](TerminalSession& t) { t.key(VTERM_KEY_ESCAPE); }},
        {"Ctrl-C", [](TerminalSession& t) { t.ctrl('c'); }},
    };
    for (const QuitKey& k : keys) {
        SCOPED_TRACE(k.name);
        test_support::Workspace empty;
        TerminalSession t(binary(), empty.path(), 20, 70);
        ASSERT_TRUE(t.wait_for_text("press q to quit")) << t.dump();
        ASSERT_TRUE(t.wait_for_text("70 x 20.")) << t.dump();
        // Centred: the lines stand together in the middle rows, each with as many
        // blanks on its left as on its right (one more on the right for an odd rest).
        int first = 0, last = 0;
        for (int r = 1; r <= t.rows(); ++r) {
            const std::string row = t.row_text(r);
            const std::size_t left = row.find_first_not_of(' ');
            if (left == std::string::npos) continue;
            if (first == 0) first = r;
            last = r;
            const std::size_t right = row.size() - 1 - row.find_last_not_of(' ');
            EXPECT_TRUE(right == left || right == left + 1) << "row " << r << t.dump();
        }
        EXPECT_GE(last - first, 1) << "wrapped over more than one line" << t.dump();
        EXPECT_LE(std::abs((first - 1) - (t.rows() - last)), 1) << t.dump();

        k.press(t);
        expect_clean_end(t);
        EXPECT_TRUE(std::filesystem::is_empty(empty.path())) << "no file opened or created";
        const TerminalModes m = t.modes();
        EXPECT_FALSE(m.alternate_screen);
        EXPECT_TRUE(m.line_discipline_as_before);
    }
}

TEST_F(KromatsInTerminal, ProgramStartsOnceTheSmallTerminalGrows) {
    const auto before = directory_contents(dir());
    TerminalSession t(binary(), dir(), 22, 80);
    ASSERT_TRUE(t.wait_for_text("press q to quit")) << t.dump();
    EXPECT_EQ(directory_contents(dir()), before) << "nothing is opened while the notice is up";
    t.resize(24, 80);
    ASSERT_TRUE(shows(t, blue_line));
    ASSERT_TRUE(shows(t, " Cancel |"));
    quit(t);
}

}  // namespace
}  // namespace e2e
