// The event rules the procedures build on: alerted keys, press-key, set-key-code,
// clicks and double clicks, next-event-code, and the second click of a double
// click that must never reach the window underneath.
#include "display_fixture.h"

namespace {

using namespace display_test;
using rt::headless::Script;
namespace key = rt::key;

class EventRules : public FormTest {
protected:
    // Display cells of the form's buttons.
    static constexpr int button_row = form_top + 13;
    static constexpr int help_column = form_left + 30, ok_column = form_left + 5;
};

TEST_F(EventRules, AlertedKeysEndTheWaitBeforeAFieldUsesThem) {
    run_form(Script().keys("Enter Backspace Enter Enter"), [&](rt::ScreenHandle) {
        rt::alert_keys(key::accept, key::accept);
        rt::alert_keys(key::backspace, key::backspace);
        EXPECT_EQ(next_event(), (Event{1, key::accept, 1}));  // not a completion: the focus stays
        EXPECT_EQ(next_event(), (Event{1, key::backspace, 1}));
        // Enter on a focused button still presses it: Cancel keeps its own code.
        rt::select_field(6);
        EXPECT_EQ(next_event(), (Event{6, 256, 6}));
        rt::alert_keys(0, 0);
        rt::select_field(1);
        EXPECT_EQ(next_event(), (Event{1, key::accept, 2}));  // cleared: Enter completes again
    });
}

TEST_F(EventRules, PressedKeyComesFirstAtTheNextWaitAndKeyCodeCanBeSet) {
    run_form(Script().keys("Esc"), [&](rt::ScreenHandle) {
        rt::set_key_code(271);
        EXPECT_EQ(rt::key_code(), 271);
        rt::select_field(6);
        rt::press_key(key::accept);
        EXPECT_EQ(next_event(), (Event{6, 256, 6}));          // the Cancel button's press, no input read
        EXPECT_EQ(next_event(), (Event{0, key::cancel, 6}));  // Esc itself presses nothing
    });
}

TEST_F(EventRules, ClickPressesAButtonAndAClickOnNothingIsIgnored) {
    vars.name = "N";
    run_form(Script()
                 .click(1, 1)
                 .click(form_top + 1, form_left + 1)
                 .click(button_row, help_column + 2)
                 .click(form_top + 2, form_left + 36)
                 .click(button_row, ok_column),
             [&](rt::ScreenHandle) {
                 // Off the window, on the window's blank cells, on a show-only field:
                 // nothing; on Help (no key code): 4000. The focus was on the name,
                 // so its completion is reported before the press.
                 EXPECT_EQ(next_event(), (Event{1, key::click, 7}));
                 EXPECT_EQ(next_event(), (Event{7, key::click, 7}));
                 EXPECT_EQ(next_event(), (Event{5, 257, 5}));
             });
}

TEST_F(EventRules, ClickInAnEntryFieldPlacesTheCursor) {
    vars.description = "abcdef";
    run_form(Script()
                 .click(form_top + 2, form_left + 19 + 2)
                 .type("X")
                 .click(form_top + 2, form_left + 19 + 9)
                 .type("Y")
                 .keys("Esc"),
             [&](rt::ScreenHandle) {
                 EXPECT_EQ(next_event(), (Event{1, key::click, 2}));
                 EXPECT_EQ(next_event(), (Event{2, key::cancel, 2}));
                 EXPECT_EQ(vars.description.clipped(), "abXcdefY");  // past the text: at its end
             });
}

TEST_F(EventRules, DoubleClickOnAListLine) {
    add_numbered_lines(3);
    const int line2 = form_top + 5, column = form_left + 8;
    run_form(Script().double_click(line2, column).click(line2, column).wait(300).click(line2, column),
             [&](rt::ScreenHandle) {
                 rt::select_field(4);
                 EXPECT_EQ(next_event(), (Event{4, key::click, 4}));
                 EXPECT_EQ(next_event(), (Event{4, key::double_click, 4}));
                 EXPECT_EQ(rt::list_choice(), 2);
                 // A third click starts over; one 300 ms later makes a double click again.
                 EXPECT_EQ(next_event(), (Event{4, key::click, 4}));
                 EXPECT_EQ(next_event(), (Event{4, key::double_click, 4}));
             });
}

TEST_F(EventRules, ASecondClickExactlyAtTheIntervalIsADoubleClickAndOneJustPastIsNot) {
    constexpr int interval_ms = 400;
    add_numbered_lines(3);
    const int line2 = form_top + 5, column = form_left + 8;
    struct Case {
        int gap_ms;
        int second;  // what the second click on the list line reports
        int taken;   // what next-event-code answers for a second click on Help
    };
    for (const Case c : {Case{interval_ms, key::double_click, key::click}, Case{interval_ms + 1, key::click, 0}}) {
        SCOPED_TRACE(c.gap_ms);
        Script s;
        s.click(line2, column).wait(c.gap_ms).click(line2, column);
        s.click(button_row, help_column).wait(c.gap_ms).click(button_row, help_column).keys("Esc");
        run_form(std::move(s), [&](rt::ScreenHandle) {
            rt::select_field(4);
            EXPECT_EQ(next_event(), (Event{4, key::click, 4}));
            EXPECT_EQ(next_event(), (Event{4, c.second, 4}));
            EXPECT_EQ(next_event(), (Event{7, key::click, 7}));
            EXPECT_EQ(rt::next_event_code(), c.taken);
            // A second click too late for next-event-code is a click of its own at the next wait.
            if (c.taken == 0) { EXPECT_EQ(next_event(), (Event{7, key::click, 7})); }
            EXPECT_EQ(next_event(), (Event{0, key::cancel, 7}));
        });
    }
}

TEST_F(EventRules, NextEventCodeTakesTheSecondClickOfADoubleClick) {
    run_form(Script()
                 .double_click(button_row, help_column)
                 .click(button_row, help_column)
                 .keys("Esc")
                 .click(button_row, help_column)
                 .wait(100)
                 .click(button_row, help_column + 1)
                 .keys("Tab"),
             [&](rt::ScreenHandle) {
                 rt::select_field(7);
                 EXPECT_EQ(next_event(), (Event{7, key::click, 7}));
                 EXPECT_EQ(rt::next_event_code(), key::click);        // taken: never delivered
                 EXPECT_EQ(next_event(), (Event{7, key::click, 7}));  // the lone click after it
                 EXPECT_EQ(rt::next_event_code(), 0);                 // a second later: Esc, left waiting
                 EXPECT_EQ(next_event(), (Event{0, key::cancel, 7}));
                 // A quick click on another cell is no double click and stays for the wait.
                 EXPECT_EQ(next_event(), (Event{7, key::click, 7}));
                 EXPECT_EQ(rt::next_event_code(), 0);
                 EXPECT_EQ(next_event(), (Event{7, key::click, 7}));
                 EXPECT_EQ(next_event(), (Event{0, key::tab, 1}));
             });
}

TEST_F(EventRules, SecondClickNeverReachesTheWindowUnderneath) {
    add_numbered_lines(5);
    // The box's button lies over the form's list: the double click's first click
    // presses it, the box closes, and the second click must not touch the list.
    run_form(Script().double_click(box_button_row, box_button_column).keys("Esc"), [&](rt::ScreenHandle) {
        rt::select_field(4);
        const rt::ScreenHandle box = rt::load_screen(test_box);
        rt::open_screen(box);
        EXPECT_EQ(next_event(), (Event{1, 257, 1}));
        rt::close_screen(box);
        rt::free_screen(box);
        EXPECT_EQ(next_event(), (Event{4, key::cancel, 4}));
        EXPECT_EQ(rt::list_choice(), 1);
    });
}

TEST_F(EventRules, PendingPressIsDroppedWhenItsWindowCloses) {
    vars.name = "N";
    run_form(Script().keys("Alt+o Esc"), [&](rt::ScreenHandle h) {
        EXPECT_EQ(next_event(), (Event{1, key::alt_base + 'o', 5}));
        rt::close_screen(h);
        rt::open_screen(h);
        EXPECT_EQ(next_event(), (Event{0, key::cancel, 5}));  // the dropped press is not delivered
    });
}

}  // namespace
