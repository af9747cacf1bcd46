// However kromats ends, the terminal it ran in is given back as it was: the main screen
// (the program's last screen gone with the alternate one), the cursor shown, no mouse
// reporting, and the line discipline's flags as they were, canonical mode and echo included.
#include <gtest/gtest.h>

#include <signal.h>

#include <fstream>
#include <functional>

#include "kromats_fixture.h"

namespace e2e {
namespace {

struct EndingCase {
    const char* what;
    bool damaged;
    const char* first_screen;                   // shown before the program is ended
    std::function<void(TerminalSession&)> end;  // how it is ended
    bool by_signal_allowed;                     // a signal may also end it with that signal
    int status;                                 // the exit status when it exits
};

TEST_F(KromatsInTerminal, TerminalIsRestoredHoweverTheProgramEnds) {
    const EndingCase cases[] = {
        {"normal end", false, "Template for new styles", [](TerminalSession& t) { t.alt('a'); }, false, 0},
        // The box's button: its text comes back on standard error after the restore.
        {"exit 47 on a damaged catalog", true, "  Ok  |", [](TerminalSession& t) { t.key(VTERM_KEY_ENTER); }, false,
         47},
        {"SIGTERM", false, "Template for new styles", [](TerminalSession& t) { t.send_signal(SIGTERM); }, true,
         128 + SIGTERM},
        {"SIGHUP", false, "Template for new styles", [](TerminalSession& t) { t.send_signal(SIGHUP); }, true,
         128 + SIGHUP},
        // What a mapped file cut short by another program raises.
        {"SIGBUS", false, "Template for new styles", [](TerminalSession& t) { t.send_signal(SIGBUS); }, true,
         128 + SIGBUS},
    };
    for (const EndingCase& c : cases) {
        SCOPED_TRACE(c.what);
        test_support::Workspace ws;
        copy_example_workspace(ws.path());
        if (c.damaged) damage_catalog(ws.path());
        TerminalSession t(binary(), ws.path());
        ASSERT_TRUE(shows(t, c.first_screen));
        EXPECT_TRUE(t.modes().alternate_screen) << "runs on the alternate screen";
        EXPECT_FALSE(t.modes().canonical_input) << "reads keys one by one";

        c.end(t);
        Ending end = t.wait_for_end();
        ASSERT_TRUE(end.ended) << t.dump();
        if (end.signalled) {
            EXPECT_TRUE(c.by_signal_allowed) << "killed by signal " << end.status;
        } else {
            EXPECT_EQ(end.status, c.status);
            if (c.status == 0) { EXPECT_EQ(end.error, "") << "a normal end writes nothing on standard error"; }
        }
        TerminalModes m = t.modes();
        EXPECT_FALSE(m.alternate_screen);
        EXPECT_TRUE(m.cursor_visible);
        EXPECT_FALSE(m.mouse_reporting);
        EXPECT_TRUE(m.canonical_input);
        EXPECT_TRUE(m.echo);
        EXPECT_TRUE(m.line_discipline_as_before) << "every terminal flag as it was before the start";
        EXPECT_FALSE(t.contains(c.first_screen)) << "the main screen is back" << t.dump();
    }
}

}  // namespace
}  // namespace e2e
