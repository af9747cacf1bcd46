// The headless runs themselves: a script that runs out ends the run instead of
// hanging, inside rt::start as well as outside it; halt's code comes back; steps
// the program never reached, and unknown key names, are failures.
#include "display_fixture.h"
#include "runtime/program.h"

namespace {

using namespace display_test;
using rt::headless::Script;

// Runs small programs under rt::headless::run and checks the outcome it returns: whether the
// script ran out, the failure text, the exit status and the last display. A body draws scripted
// steps through accept_event, so the number of waits has to match the number of steps for a run to
// end without a failure. Runs given an image go through rt::start; the others call the body
// outside it.
class HeadlessRun : public EngineTest {
protected:
    // The span refers to the fixture's block_ without copying it, so the fixture must outlive the
    // run.
    rt::ProgramImage image() { return rt::ProgramImage{std::span<std::uint8_t>(block_), {}}; }
};

TEST_F(HeadlessRun, ScriptRunningOutEndsAStartedProgram) {
    // Static, so that the lambda can count in it without a capture.
    static int waits;
    // A static is initialised only once, so a repeated run of the test needs this reset.
    waits = 0;
    auto out = rt::headless::run(Script().keys("Enter"), image(), [] {
        const rt::ScreenHandle h = rt::load_screen(test_box);
        rt::open_screen(h);
        for (;;) {  // a program that would wait for ever
            rt::accept_event();
            ++waits;
        }
    });
    EXPECT_TRUE(out.script_ran_out);
    EXPECT_NE(out.failure.find("after the last scripted step"), std::string::npos) << out.failure;
    EXPECT_NE(out.failure.find("Over it all"), std::string::npos) << "the failure shows the display";
    // The single Enter lets the first wait return; the second never does, so the count stops at 1.
    EXPECT_EQ(waits, 1);
    EXPECT_NE(out.exit_status, 0);
    EXPECT_EQ(out.last.text(14, 33, 11), "Over it all");
}

TEST_F(HeadlessRun, HaltCodeIsTheExitStatus) {
    auto out = rt::headless::run(Script().keys("Esc"), image(), [] {
        rt::accept_event();
        if (rt::key_code() == rt::key::cancel) rt::halt(46);
    });
    EXPECT_FALSE(out.script_ran_out);
    EXPECT_TRUE(out.failure.empty()) << out.failure;
    EXPECT_EQ(out.exit_status, 46);
}

TEST_F(HeadlessRun, ScriptRunningOutOutsideStart) {
    auto out = rt::headless::run(Script(), [] {
        rt::accept_event();
        // Reached only if the wait returns, whereas running out of steps must leave the body from
        // inside accept_event.
        ADD_FAILURE() << "accept_event returned without input";
    });
    EXPECT_TRUE(out.script_ran_out);
    EXPECT_FALSE(out.failure.empty());
}

TEST_F(HeadlessRun, UnusedStepsAndUnknownKeysAreFailures) {
    // Each name in the string is a step of its own: one wait takes the first Enter and one is left
    // over.
    auto unused = rt::headless::run(Script().keys("Enter Enter"), [] { rt::accept_event(); });
    EXPECT_FALSE(unused.script_ran_out);
    EXPECT_NE(unused.failure.find("1 scripted step(s) unused"), std::string::npos) << unused.failure;

    // Two waits for two names, so that the unknown one is asked for and not merely left unused.
    auto unknown = rt::headless::run(Script().keys("Enter Hyper+Q"), [] {
        rt::accept_event();
        rt::accept_event();
    });
    EXPECT_NE(unknown.failure.find("Hyper+Q"), std::string::npos) << unknown.failure;
}

TEST_F(HeadlessRun, NamedKeysAndTypedText) {
    const std::vector<std::pair<std::string, int>> names = {
        {"Tab", 258},
        {"Shift+Tab", 259},
        {"Enter", 257},
        {"Esc", 256},
        {"Space", 32},
        {"Up", 260},
        {"Down", 261},
        {"Left", 262},
        {"Right", 263},
        {"Home", 264},
        {"End", 265},
        {"PgUp", 266},
        {"PgDn", 267},
        {"Backspace", 268},
        {"Insert", 271},
        {"Delete", 272},
        {"F1", 281},
        {"F12", 292},
        {"Ctrl+C", 256 /* taken as Esc */},
        {"Alt+x", 2048 + 'x'},
        {"Alt+X", 2048 + 'x'},
        {"q", 'q'},
    };
    Script s;
    for (const auto& n : names) s.keys(n.first);
    // The escape ends before z, which is no hex digit, so this types two characters and the loop
    // below needs two extra waits.
    s.type("\x82z");
    std::vector<int> got;
    auto out = rt::headless::run(std::move(s), [&] {
        for (std::size_t i = 0; i < names.size() + 2; ++i) {
            rt::accept_event();
            got.push_back(rt::key_code());
        }
    });
    EXPECT_TRUE(out.failure.empty()) << out.failure;
    // Stops the test here on a mismatch, because the checks below index got by the expected size.
    ASSERT_EQ(got.size(), names.size() + 2);
    for (std::size_t i = 0; i < names.size(); ++i) EXPECT_EQ(got[i], names[i].second) << names[i].first;
    // The character arrives as 130, not as a negative number from a signed char.
    EXPECT_EQ(got[names.size()], 0x82);
    EXPECT_EQ(got[names.size() + 1], 'z');
}

TEST_F(HeadlessRun, SnapshotRowsAreUtf8) {
    auto out = rt::headless::run(Script(), [] {
        rt::set_colour(0x1F);
        rt::show_text("\xDA\xC4\xBF \x82t\xE9 \xFE", 2, 1);
    });
    EXPECT_TRUE(out.failure.empty());
    EXPECT_EQ(out.last.text(2, 1, 9), "┌─┐ étΘ ■");
    // The nine cells take 19 bytes in UTF-8; the other 71 of the 80 columns are blanks of one byte
    // each, so the row has 90.
    EXPECT_EQ(out.last.row_text(2).size(), std::string("┌─┐ étΘ ■").size() + 71);
    EXPECT_EQ(out.last.attribute(2, 1), 0x1F);
}

}  // namespace
