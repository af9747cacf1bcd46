// SHOW_MESSAGE: the lines centred in the box, blank afterwards, the context text kept.
#include <gtest/gtest.h>

#include "catalog_scenario.h"
#include "runtime/screens.h"

namespace catalog_test {
namespace {

// The lines belong to the program's global data, which keeps its content after a run; that is why
// the tests can still read them once run_procedure has returned.
kromats::MessageLines& lines() { return kromats::data().MESSAGE_LINES; }

// Puts the global data back to its initial state before running the body, so text left by an
// earlier test or case cannot show up in the next one. The bodies capture nothing and get their
// values through statics.
Outcome run_procedure(Script s, rt::CodeEntry body) {
    kromats::data() = kromats::initial_program_data();
    return rt::headless::run(std::move(s), kromats::program_image(), body);
}

const std::string blank45(45, ' ');

// Besides plain text, the cases cover a line with spaces around it, "  Second  ", which is centred
// as if it were "Second", and a full line of 45 characters, which has no room for padding and is
// shown as it is.
TEST(MessageBox, ShowsEachLineCentredAndLeavesAllThreeBlank) {
    struct Case {
        const char* what;
        std::string line1, line2, line3;
        std::string shown1, shown2, shown3;
    };
    const std::string full(45, 'x');
    const Case cases[] = {
        {"one line", "Saved", "", "", centred("Saved"), blank45, blank45},
        {"three lines", "First", "  Second  ", "Third line here", centred("First"), centred("Second"),
         centred("Third line here")},
        {"a line of exactly 45 characters", full, "", "", full, blank45, blank45},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A static can be used in the body below without a capture; it is set again for each case
        // before the run.
        static const Case* current;
        current = &c;
        Script s;
        s.check([&c](const Snapshot& d) {
            ASSERT_TRUE(message_shown(d)) << d.dump();
            EXPECT_EQ(message_line(d, 1), c.shown1);
            EXPECT_EQ(message_line(d, 2), c.shown2);
            EXPECT_EQ(message_line(d, 3), c.shown3);
        });
        s.keys("Enter");
        const Outcome out = run_procedure(std::move(s), [] {
            lines().MESSAGE_LINE1 = current->line1;
            lines().MESSAGE_LINE2 = current->line2;
            lines().MESSAGE_LINE3 = current->line3;
            kromats::SHOW_MESSAGE();
        });
        expect_clean_end(out);
        // Afterwards the lines hold 45 spaces, not zero bytes or an empty text.
        EXPECT_EQ(lines().MESSAGE_LINE1.view(), blank45);
        EXPECT_EQ(lines().MESSAGE_LINE2.view(), blank45);
        EXPECT_EQ(lines().MESSAGE_LINE3.view(), blank45);
    }
}

TEST(MessageBox, LinesNeverWrittenAreBlankAfterTheBox) {
    Script s;
    s.keys("Enter");
    const Outcome out = run_procedure(std::move(s), [] {
        lines().MESSAGE_LINE1 = "Only the first line";  // lines 2 and 3 still hold their zero bytes
        kromats::SHOW_MESSAGE();
    });
    expect_clean_end(out);
    EXPECT_EQ(lines().MESSAGE_LINE2.view(), blank45);
    EXPECT_EQ(lines().MESSAGE_LINE3.view(), blank45);
}

TEST(MessageBox, TheContextTextIsEmptyWhileShownAndComesBackAfterwards) {
    static std::string during, after;
    Script s;
    // Runs while the box waits for Enter, so it reads the context text between the moment
    // SHOW_MESSAGE empties it and the moment it puts it back.
    s.check([](const Snapshot&) { during = rt::get_context_text(); });
    s.keys("Enter");
    const Outcome out = run_procedure(std::move(s), [] {
        rt::set_context_text("caller's context");
        lines().MESSAGE_LINE1 = "Message";
        kromats::SHOW_MESSAGE();
        after = rt::get_context_text();
    });
    expect_clean_end(out);
    EXPECT_EQ(rt::clip(during), "");
    EXPECT_EQ(rt::clip(after), "caller's context");
}

TEST(MessageBox, TheBoxIsGoneAndTheDisplayRestoredAfterOk) {
    Script s;
    s.keys("Enter");
    const Outcome out = run_procedure(std::move(s), [] {
        lines().MESSAGE_LINE1 = "Gone after Ok";
        kromats::SHOW_MESSAGE();
    });
    expect_clean_end(out);
    EXPECT_FALSE(message_shown(out.last)) << out.last.dump();
    // The body opens no other screen, so the row that held the first message line must be 80
    // spaces again.
    EXPECT_EQ(out.last.row_text(message_box.row(3)), std::string(80, ' '));
}

}  // namespace
}  // namespace catalog_test
