// Focus order, disabled fields, buttons and their key codes, hot keys and the
// required-field check, on the test form.
#include "display_fixture.h"

namespace {

using namespace display_test;
using rt::headless::Script;
namespace key = rt::key;

class FocusAndKeys : public FormTest {
protected:
    // As FormTest's, with the form closed before it is freed.
    void run_form(Script script, const std::function<void()>& body) {
        FormTest::run_form(std::move(script), [&](rt::ScreenHandle h) {
            body();
            rt::close_screen(h);
        });
    }
};

TEST_F(FocusAndKeys, TabAndShiftTabGoRoundTheFieldsThatTakeTheFocus) {
    add_numbered_lines(3);
    // Field 3 shows only; a button that is left reports 0, an entry or list its number.
    const std::vector<std::pair<std::string, Event>> steps = {
        {"Tab", {1, key::tab, 2}},
        {"Tab", {2, key::tab, 4}},
        {"Tab", {4, key::tab, 5}},
        {"Tab", {0, key::tab, 6}},
        {"Tab", {0, key::tab, 7}},
        {"Tab", {0, key::tab, 1}},
        {"Shift+Tab", {1, key::back_tab, 7}},
        {"Shift+Tab", {0, key::back_tab, 6}},
    };
    Script s;
    for (const auto& step : steps) s.keys(step.first);
    run_form(std::move(s), [&] {
        EXPECT_EQ(rt::focused_field(), 1);
        for (const auto& step : steps) EXPECT_EQ(next_event(), step.second) << step.first;
    });
}

TEST_F(FocusAndKeys, DisabledFieldsAreSkippedAndDrawnInTheirDisabledColour) {
    run_form(Script().keys("Tab Tab Shift+Tab"), [&] {
        rt::disable_fields(2, 4);
        const auto d = rt::headless::snapshot();
        EXPECT_EQ(d.attribute(form_top + 2, form_left + 19), 0x78);  // entry 2
        EXPECT_EQ(d.attribute(form_top + 4, form_left + 4), 0x78);   // list
        EXPECT_EQ(next_event(), (Event{1, key::tab, 5}));
        rt::enable_fields(2, 2);
        EXPECT_EQ(rt::headless::snapshot().attribute(form_top + 2, form_left + 19), 0x7E);
        EXPECT_EQ(next_event(), (Event{0, key::tab, 6}));
        EXPECT_EQ(next_event(), (Event{0, key::back_tab, 5}));
    });
}

TEST_F(FocusAndKeys, FocusedFieldDisabledHandsTheFocusOnAtTheNextWait) {
    run_form(Script().keys("Enter"), [&] {
        rt::disable_fields(1, rt::last_field());
        rt::enable_fields(5, 6);
        EXPECT_EQ(rt::last_field(), 7);
        EXPECT_EQ(rt::focused_field(), 1);  // unchanged until the wait
        vars.name = "X";                    // so that OK is not held back
        EXPECT_EQ(next_event(), (Event{5, 257, 5}));
    });
}

TEST_F(FocusAndKeys, SelectFieldZeroAndFieldsThatCannotTakeTheFocus) {
    run_form(Script(), [&] {
        rt::select_field(0);
        EXPECT_EQ(rt::focused_field(), 0);
        rt::select_field(3);  // show-only: the next field that can
        EXPECT_EQ(rt::focused_field(), 4);
        rt::select_field(6);
        EXPECT_EQ(rt::focused_field(), 6);
        EXPECT_EQ(rt::headless::snapshot().attribute(form_top + 13, form_left + 14), 0x47);
    });
}

TEST_F(FocusAndKeys, ButtonsReportTheirKeyCodeOrTheKeyThatPressedThem) {
    vars.name = "NAME";
    struct Case {
        int focus;
        std::string keys;
        Event want;
    };
    const std::vector<Case> cases = {
        {6, "Enter", {6, 256, 6}},          // Cancel carries 256
        {5, "Space", {5, 257, 5}},          // OK carries 257
        {7, "Enter", {7, key::accept, 7}},  // Help carries none: the key's code
        {7, "Space", {7, ' ', 7}},
        {4, "h", {7, 'h', 7}},  // plain hot letter where no text is taken
        {5, "Alt+h", {7, key::alt_base + 'h', 7}},
        {4, "Alt+C", {6, 256, 6}},
    };
    Script s;
    for (const Case& c : cases) s.keys(c.keys);
    run_form(std::move(s), [&] {
        for (const Case& c : cases) {
            rt::select_field(c.focus);
            EXPECT_EQ(next_event(), c.want) << c.keys;
        }
    });
}

TEST_F(FocusAndKeys, HotKeyFromAnEntryFieldReportsItsCompletionFirst) {
    // The letter is typed into the entry field; Alt+letter leaves it: first the
    // completion of field 1, then the press at the next wait.
    run_form(Script().type("c").keys("Alt+c"), [&] {
        EXPECT_EQ(next_event(), (Event{1, key::alt_base + 'c', 6}));
        EXPECT_EQ(vars.name.clipped(), "c");
        EXPECT_EQ(next_event(), (Event{6, 256, 6}));
    });
}

TEST_F(FocusAndKeys, PromptHotKeyFocusesTheFieldItLabels) {
    run_form(Script().keys("Alt+n Alt+n"), [&] {
        rt::select_field(6);
        EXPECT_EQ(next_event(), (Event{0, key::alt_base + 'n', 1}));
        // Already there: nothing moves, so Alt+n is an ordinary key.
        EXPECT_EQ(next_event(), (Event{1, key::alt_base + 'n', 1}));
    });
}

TEST_F(FocusAndKeys, ArrowKeysMoveBetweenButtonsByPosition) {
    run_form(Script().keys("Right Right Right Left Up"), [&] {
        rt::select_field(5);
        EXPECT_EQ(next_event(), (Event{0, key::right, 6}));
        EXPECT_EQ(next_event(), (Event{0, key::right, 7}));
        // Nothing right of Help: the key is used up and the wait goes on.
        EXPECT_EQ(next_event(), (Event{0, key::left, 6}));
        EXPECT_EQ(next_event(), (Event{0, key::up, 4}));  // the list stands above
    });
}

TEST_F(FocusAndKeys, RequiredFieldHoldsBackTheButtonFlaggedToCheckIt) {
    // OK (flag 0x0001) is not pressed while the name (flag 0x0001) is blank: the
    // focus goes to the name; from the name itself nothing happens at all.
    run_form(Script().keys("Tab Alt+o Alt+o Esc").type("AB").keys("Alt+o"), [&] {
        EXPECT_EQ(next_event(), (Event{1, key::tab, 2}));
        EXPECT_EQ(next_event(), (Event{2, key::alt_base + 'o', 1}));
        EXPECT_EQ(next_event(), (Event{1, key::cancel, 1}));  // the second Alt+o did nothing
        EXPECT_EQ(next_event(), (Event{1, key::alt_base + 'o', 5}));
        EXPECT_EQ(next_event(), (Event{5, 257, 5}));
    });
}

TEST_F(FocusAndKeys, OnAButtonAKeyThatPressesNothingReportsNoField) {
    run_form(Script().keys("x Esc Insert"), [&] {
        for (int button : {5, 6, 7}) {
            rt::select_field(button);
            const Event e = next_event();
            EXPECT_EQ(e.field, 0) << "key " << e.key << " acted as button " << button;
            EXPECT_EQ(e.focus, button);
        }
    });
}

TEST_F(FocusAndKeys, OtherKeysEndTheWaitWithTheFocusedField) {
    run_form(Script().keys("F1 Esc Insert Ctrl+C"), [&] {
        EXPECT_EQ(next_event(), (Event{1, key::f1, 1}));
        EXPECT_EQ(next_event(), (Event{1, key::cancel, 1}));
        rt::select_field(4);
        EXPECT_EQ(next_event(), (Event{4, key::insert, 4}));
        rt::select_field(0);
        EXPECT_EQ(next_event(), (Event{0, key::cancel, 0}));  // Ctrl-C backs out like Esc
    });
}

}  // namespace
