// Editing entry fields in place, and lists: scrolling, the highlight, list_choice,
// the wheel and the edge events the list box relies on.
#include "display_fixture.h"
#include "runtime/display_internal.h"

namespace {

using namespace display_test;
using rt::headless::Script;
namespace key = rt::key;

// Plays scripted keys, text, wheel turns and clicks against the test form and checks both the
// event that ends each wait and the state it leaves behind. An Event reads: field, key code, field
// focused afterwards. A key that a field uses up gives no event, so the next event seen belongs to
// a later key. The script is built whole before run_form gets it, and the body then draws the
// events in script order. Fields 1 and 2 are entries, 3 shows only, 4 is the list and 7 a button.
class EntryAndList : public FormTest {};

TEST_F(EntryAndList, EditingKeysChangeTheVariableWithoutEndingTheWait) {
    struct Case {
        std::string start;
        std::string keys;
        std::string typed;
        std::string want;
    };
    const std::vector<Case> cases = {
        {"", "", "abc", "abc"},
        {"", "", "a  b", "a  b"},  // blanks typed after the text count
        {"abc", "Home", "x", "xabc"},
        {"abcdefgh", "", "z", "abcdefgh"},  // full: no typing past the width
        {"abcdefg", "Home", "z", "zabcdefg"},
        {"abcdefg", "Home", "zz", "zabcdefg"},  // the second one finds no room
        {"abc", "Backspace", "", "ab"},
        {"abc", "Home Delete", "", "bc"},
        {"abc", "Left Left Backspace", "", "bc"},
        {"abc", "Home Right", "-", "a-bc"},
        {"abc", "Home End", "d", "abcd"},
        {"ab", "Home Backspace Right Right Right Delete", "", "ab"},  // nothing to take
        {"", "", "\x80\xE9", "\x80\xE9"},                             // code page 437 characters
    };
    for (const Case& c : cases) {
        vars.name = c.start;
        Script s;
        // The keys go in before the text. With Home and "zz" on "abcdefg" the first z lands at the
        // front and makes eight characters, which fills the field, so the second is refused.
        s.keys(c.keys).type(c.typed).keys("Enter");
        run_form(std::move(s), [&] {
            // One wait covers the whole case: the editing keys end nothing, and Enter completes
            // field 1 and moves the focus to 2.
            EXPECT_EQ(next_event(), (Event{1, key::accept, 2})) << c.start << " / " << c.keys;
            EXPECT_EQ(vars.name.clipped(), c.want) << c.start << " / " << c.keys << " / " << c.typed;
        });
    }
}

// Left moves only the cursor. The two Tabs go from field 1 to 2 and on to the list, field 4, where
// row 0 stands for no cursor.
TEST_F(EntryAndList, CursorShowsOnlyWhileAnEntryFieldHasTheFocus) {
    vars.name = "abc";
    Script s;
    // Checked before Left is played, while the cursor still stands just past the three characters.
    s.check([](const rt::headless::Snapshot& d) {
         EXPECT_EQ(d.cursor_row, form_top + 2);
         EXPECT_EQ(d.cursor_column, form_left + 4 + 3);  // after "abc"
     })
        .keys("Left Tab Tab")
        .check([](const rt::headless::Snapshot& d) { EXPECT_EQ(d.cursor_row, 0); })
        .keys("Esc");
    run_form(std::move(s), [&] {
        EXPECT_EQ(next_event().focus, 2);
        EXPECT_EQ(next_event().focus, 4);
        EXPECT_EQ(next_event().key, key::cancel);
    });
}

TEST_F(EntryAndList, ShowOnlyFieldShowsThePictureWidthOfItsVariable) {
    vars.note = "0123456789";
    run_form(Script(), [&] {
        const auto d = rt::headless::snapshot();
        // Eleven cells are read to catch an overrun: the ten of the field and the blank one after
        // it.
        EXPECT_EQ(d.text(form_top + 2, form_left + 34, 11), "0123456789 ");
        EXPECT_EQ(d.attribute(form_top + 2, form_left + 34), 0x7E);
        vars.note = "changed";
        // Assigning to the variable leaves the display as it was; the new value appears once
        // display_fields redraws field 3.
        EXPECT_EQ(rt::headless::snapshot().text(form_top + 2, form_left + 34, 7), "0123456");
        rt::display_fields(3, 3);
        // The trailing blanks show that the rest of the longer old text is wiped.
        EXPECT_EQ(rt::headless::snapshot().text(form_top + 2, form_left + 34, 10), "changed   ");
    });
}

TEST_F(EntryAndList, ListScrollsAndReportsEveryMoveOfItsHighlight) {
    add_numbered_lines(12);
    // Height 5: End shows lines 8-12, PgUp goes 5 up, Up at the top is used up.
    struct Step {
        std::string key;
        // Expected after the key: its code, the highlighted entry and the entry on the first row.
        // PgUp takes 12 and 8 to 7 and 3; Up from 6 and 6 scrolls by one to 5 and 5.
        int code, choice, top_line;
    };
    const std::vector<Step> steps = {
        {"Down", key::down, 2, 1}, {"End", key::end, 12, 8},       {"PgUp", key::page_up, 7, 3},
        {"Home", key::home, 1, 1}, {"PgDn", key::page_down, 6, 6}, {"Up", key::up, 5, 5},
    };
    Script s;
    for (const Step& st : steps) s.keys(st.key);
    s.keys("Home Up Esc");
    run_form(std::move(s), [&] {
        rt::select_field(4);
        for (const Step& st : steps) {
            EXPECT_EQ(next_event(), (Event{4, st.code, 4})) << st.key;
            EXPECT_EQ(rt::list_choice(), st.choice) << st.key;
            const auto d = rt::headless::snapshot();
            // Seven characters and the terminator fill this exactly, so the entry numbers must
            // stay at two digits.
            char line[8];
            std::snprintf(line, sizeof line, "Line %02d", st.top_line);
            EXPECT_EQ(d.text(form_top + 4, form_left + 4, 7), line) << st.key << "\n" << d.dump();
            const int highlighted_row = form_top + 4 + (st.choice - st.top_line);
            EXPECT_EQ(d.attribute(highlighted_row, form_left + 4), 0x0F) << st.key;
            // Samples a row without the highlight: the first, or the second when the first one has
            // it.
            EXPECT_EQ(d.attribute(highlighted_row == form_top + 4 ? form_top + 5 : form_top + 4, form_left + 4), 0x30);
        }
        EXPECT_EQ(next_event(), (Event{4, key::home, 4}));
        EXPECT_EQ(next_event(), (Event{4, key::cancel, 4}));  // Up on line 1 ended nothing
        EXPECT_EQ(rt::list_choice(), 1);
    });
}

TEST_F(EntryAndList, WheelAndClicksMoveTheHighlight) {
    add_numbered_lines(12);
    const int list_row = form_top + 4, list_column = form_left + 4;
    // A wheel count of 3 gives three events, taking the highlight from 1 to 4, and -1 brings it
    // back to 3. The click two rows down falls on entry 3.
    run_form(
        Script().wheel(list_row, list_column, 3).wheel(list_row, list_column, -1).click(list_row + 2, list_column + 5),
        [&] {
            // The wheel turns the list under the pointer; the focus stays on the name.
            for (int i = 2; i <= 4; ++i) {
                EXPECT_EQ(next_event(), (Event{4, key::wheel_down, 1}));
                EXPECT_EQ(rt::display::list_highlight(4), i);
            }
            EXPECT_EQ(next_event(), (Event{4, key::wheel_up, 1}));
            EXPECT_EQ(rt::display::list_highlight(4), 3);
            // A click focuses and highlights; the name it leaves reports its completion.
            EXPECT_EQ(next_event(), (Event{1, key::click, 4}));
            EXPECT_EQ(rt::list_choice(), 3);
        });
}

TEST_F(EntryAndList, EmptyListHasNoChoiceAndIgnoresMoves) {
    run_form(Script().keys("Down End Esc"), [&] {
        rt::select_field(4);
        EXPECT_EQ(rt::list_choice(), 0);
        // Down and End give no event on an empty list, so the first one to arrive is Esc.
        EXPECT_EQ(next_event(), (Event{4, key::cancel, 4}));
    });
}

TEST_F(EntryAndList, ListChoiceFollowsTheListAlsoWhenAButtonWasPressed) {
    add_numbered_lines(4);
    // Two Downs reach entry 3, three Tabs pass fields 5 and 6 to reach 7, and Enter presses it.
    // Those five earlier events must be drawn before the press can be checked.
    run_form(Script().keys("Down Down Tab Tab Tab Enter"), [&] {
        rt::select_field(4);
        next_event();
        next_event();
        for (int i = 0; i < 3; ++i) next_event();
        EXPECT_EQ(next_event(), (Event{7, key::accept, 7}));
        EXPECT_EQ(rt::list_choice(), 3);
    });
}

TEST_F(EntryAndList, QueueThatShrinksKeepsTheHighlightOnAnEntry) {
    add_numbered_lines(6);
    run_form(Script().keys("End"), [&] {
        rt::select_field(4);
        next_event();
        EXPECT_EQ(rt::list_choice(), 6);
        // Deleted from the back: taking 5 first would leave no position 6 for the second call.
        rt::queue_delete(queue(), 6);
        rt::queue_delete(queue(), 5);
        rt::display_fields(0, 0);
        EXPECT_EQ(rt::list_choice(), 4);
        // Four entries cannot fill five rows, so the last row must be blank and not show a
        // leftover line.
        EXPECT_EQ(rt::headless::snapshot().text(form_top + 4 + 4, form_left + 4, 7), "       ");
    });
}

TEST_F(EntryAndList, EdgeEventsHandTheListEndsToTheListBox) {
    add_numbered_lines(5);  // exactly one page
    Script s;
    s.keys("Down End Down PgDn PgUp Home Up").wheel(form_top + 4, form_left + 4, 1);
    run_form(std::move(s), [&] {
        rt::select_field(4);
        rt::display::set_list_edge_events(4, true);
        EXPECT_EQ(rt::display::list_height(4), 5);
        struct Want {
            int code;
            bool edge;
            int highlight;
        };
        // The highlight goes 1, 2, 3 and back to 2 by Down and Up alone. End, PgDn, PgUp, Home and
        // the wheel are flagged as edge events and leave it where it is, even in the middle of the
        // page.
        const std::vector<Want> wants = {
            {key::down, false, 2},   {key::end, true, 2},  {key::down, false, 3}, {key::page_down, true, 3},
            {key::page_up, true, 3}, {key::home, true, 3}, {key::up, false, 2},   {key::wheel_down, true, 2},
        };
        for (const Want& w : wants) {
            EXPECT_EQ(next_event(), (Event{4, w.code, 4}));
            EXPECT_EQ(rt::display::list_edge_event(), w.edge) << w.code;
            EXPECT_EQ(rt::display::list_highlight(4), w.highlight) << w.code;
        }
        rt::display::set_list_highlight(4, 5);
        rt::display::set_list_top(4, 1);
        EXPECT_EQ(rt::display::list_top(4), 1);
        EXPECT_EQ(rt::headless::snapshot().attribute(form_top + 8, form_left + 4), 0x0F);
    });
}

TEST_F(EntryAndList, EdgeEventAtTheLastLineOfAPage) {
    add_numbered_lines(5);
    run_form(Script().keys("End Down Up"), [&] {
        rt::select_field(4);
        rt::display::set_list_edge_events(4, true);
        // Starts on the last entry, where Down has no line to go to and becomes an edge event
        // instead of a move.
        rt::display::set_list_highlight(4, 5);
        EXPECT_EQ(next_event(), (Event{4, key::end, 4}));
        EXPECT_TRUE(rt::display::list_edge_event());
        EXPECT_EQ(next_event(), (Event{4, key::down, 4}));
        EXPECT_TRUE(rt::display::list_edge_event());
        EXPECT_EQ(next_event(), (Event{4, key::up, 4}));
        EXPECT_FALSE(rt::display::list_edge_event());
        // One Up from 5 gives 4, which also shows that End and Down left the highlight alone.
        EXPECT_EQ(rt::display::list_highlight(4), 4);
    });
}

}  // namespace
