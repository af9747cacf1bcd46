// start, halt, the initialisers' order and the shutdown hooks.
#include <gtest/gtest.h>

#include <string>

#include "runtime/program.h"
#include "test_image.h"

namespace {

// Records the order of events as a string: initialisers, hooks, destructors and root functions
// append a character to this trace, which SetUp empties. A start runs the initialisers in table
// order, then the root, then the hooks, the last registered first. A halt cuts this short at the
// point where it is called, but the hooks still run.
std::string g_trace;

void init_a() { g_trace += "a"; }
void init_b() { g_trace += "b"; }
void init_c() { g_trace += "c"; }
void hook_1() { g_trace += "1"; }
void hook_2() { g_trace += "2"; }

// Leaves one mark per destroyed frame, which shows that a halt unwinds the stack instead of ending
// the process at once.
struct Witness {
    ~Witness() { g_trace += "~"; }
};

// deep(3, 47) builds witnesses for n = 3, 2, 1 and 0 and halts in the innermost call, hence four
// "~" in the trace.
void deep(int n, int code) {
    Witness w;
    if (n < 0) return;
    if (n == 0) rt::halt(code);
    deep(n - 1, code);
    g_trace += "!";  // never reached
}

class StartTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_trace.clear();
        // The table names the entries in an order different from the code table's.
        core_test::set_initialiser(b, 0, 2);
        core_test::set_initialiser(b, 1, 0);
        core_test::set_initialiser(b, 2, 1);
        // Were the repeated registration of hook_1 to count, the trace would end in "121" instead
        // of "21".
        rt::add_shutdown_hook(hook_1);
        rt::add_shutdown_hook(hook_2);
        rt::add_shutdown_hook(hook_1);  // registered once only
    }
    void TearDown() override { rt::ProgramMemory::detach(); }

    core_test::TestBlock b = core_test::make_block();
    // The index here is what a table record names: records 2, 0, 1 run c, a, b.
    const rt::CodeEntry code[3] = {init_a, init_b, init_c};
};

TEST_F(StartTest, RunsInitialisersInTableOrderThenRootThenHooks) {
    const int status = rt::start(core_test::image_of(b, code), [] { g_trace += "R"; });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(rt::exit_status(), 0);
    EXPECT_EQ(g_trace, "cabR21");
}

TEST_F(StartTest, TableEndsAtTheFirstRecordWithoutSignature) {
    // The record's first byte should be 0x34; without it the table ends there and init_b does not
    // run.
    b.table[2][0] = 0x35;  // third record broken
    rt::start(core_test::image_of(b, code), [] { g_trace += "R"; });
    EXPECT_EQ(g_trace, "caR21");
}

TEST_F(StartTest, HaltUnwindsFromAnyDepthWithItsCode) {
    const int status = rt::start(core_test::image_of(b, code), [] { deep(3, 47); });
    EXPECT_EQ(status, 47);
    EXPECT_EQ(rt::exit_status(), 47);
    EXPECT_EQ(g_trace, "cab~~~~21") << "locals destroyed, hooks run once, nothing after halt";
}

TEST_F(StartTest, HaltInsideAnInitialiserSkipsTheRest) {
    // The halting entry has index 1, which the table names last, so c and a run before it and the
    // root never does.
    const rt::CodeEntry halting[3] = {init_a, [] { rt::halt(46); }, init_c};
    const int status = rt::start(core_test::image_of(b, halting), [] { g_trace += "R"; });
    EXPECT_EQ(status, 46);
    EXPECT_EQ(g_trace, "ca21") << "table order c, a, then the halting entry";
}

TEST_F(StartTest, HaltWithZeroAndANormalEndAfterwards) {
    EXPECT_EQ(rt::start(core_test::image_of(b, code), [] { rt::halt(0); }), 0);
    EXPECT_EQ(rt::start(core_test::image_of(b, code), [] { rt::halt(5); }), 5);
    // Follows a run that ended with 5, so a normal end must set the status back to 0.
    EXPECT_EQ(rt::start(core_test::image_of(b, code), [] {}), 0);
    EXPECT_EQ(rt::exit_status(), 0);
}

TEST_F(StartTest, InitialisationFlag) {
    // Static, so that the lambda can set it without a capture and still serve as a code entry.
    static bool seen_inside = false;
    const rt::CodeEntry init[1] = {[] {
        rt::begin_initialisation();
        seen_inside = rt::initialising();
        rt::end_initialisation();
    }};
    core_test::set_initialiser(b, 0, 0);
    // Ends the table after one record; the third would otherwise name index 1 in a code table with
    // a single entry.
    b.table[1][0] = 0;
    rt::start(core_test::image_of(b, init), [] { g_trace += rt::initialising() ? "I" : "R"; });
    EXPECT_TRUE(seen_inside);
    EXPECT_EQ(g_trace, "R21");
}

TEST(HaltDeathTest, OutsideStartRunsTheHooksAndExits) {
    // With no start to unwind to, halt ends the process itself, so this runs in a child whose
    // stderr is matched against the hook's output.
    EXPECT_EXIT(
        {
            rt::add_shutdown_hook([] { std::fputs("hook ran", stderr); });
            rt::halt(3);
        },
        ::testing::ExitedWithCode(3), "hook ran");
}

}  // namespace
