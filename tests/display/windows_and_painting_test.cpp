// Nested windows restoring the display, painting clipped to the display, the frame
// the colour picker draws and erases, the stop box, and the context text and state
// words.
#include "display_fixture.h"
#include "kromat01/colour_grid_screen.h"
#include "runtime/errors.h"

namespace {

using namespace display_test;
using rt::headless::Script;
using rt::headless::Snapshot;
namespace key = rt::key;

// Checks that what windows, paint calls and the stop box put on the display can be taken away
// without a trace. Where a test undoes a change, it takes a snapshot first and afterwards compares
// the characters and attributes of the whole display through same_display, which leaves the cursor
// out. Scripts feed the waits inside the run, and tests with an empty script call nothing that
// waits for input. Problems met by the run itself are read from out.failure once it has ended.
bool same_display(const Snapshot& a, const Snapshot& b) { return a.ch == b.ch && a.attr == b.attr; }

class WindowsAndPainting : public EngineTest {
protected:
    // Handed to open_test_form with the queue. As a fixture member it is new for each test and
    // outlives the run inside it.
    FormVariables vars;
};

TEST_F(WindowsAndPainting, ClosingTheTopWindowRestoresExactlyWhatWasUnder) {
    add_numbered_lines(4);
    rt::QueueControlBlock& q = queue();
    auto out = rt::headless::run(Script().keys("Enter"), [&] {
        const rt::ScreenHandle form = open_test_form(vars, q);
        rt::set_colour(0x1E);
        rt::paint_area(1, 1, 2, 80);  // outside every window
        // Taken after the paint, so closing the box must bring back the painted rows as well as
        // the form.
        const Snapshot before = rt::headless::snapshot();
        const rt::ScreenHandle box = rt::load_screen(test_box);
        rt::open_screen(box);
        EXPECT_EQ(rt::window_row(), 11);
        EXPECT_EQ(rt::window_column(), 31);
        EXPECT_EQ(rt::headless::snapshot().text(14, 33, 11), "Over it all");
        // Row 1 lies outside the box, which starts on row 11, so restoring only the box's own
        // rectangle would leave this text behind.
        rt::show_text("painted over everything", 1, 1);  // the box may paint anywhere
        rt::accept_event();
        rt::close_screen(box);
        EXPECT_TRUE(same_display(rt::headless::snapshot(), before)) << rt::headless::snapshot().dump();
        // The window position belongs to the topmost window, so with the box closed it is the
        // form's again.
        EXPECT_EQ(rt::window_row(), form_top);
        rt::free_screen(box);
        rt::close_screen(box);  // gone: nothing happens
        // The form is still open here. Freeing it must also take its window off the display, which
        // the checks after the run rely on.
        rt::free_screen(form);
    });
    EXPECT_TRUE(out.failure.empty()) << out.failure;
    // Painting done while the form was on top went with it.
    EXPECT_EQ(out.last.attribute(1, 1), 0x07);
    EXPECT_EQ(out.last.attribute(form_top, form_left), 0x07);
}

TEST_F(WindowsAndPainting, ClosingAWindowThatIsNotOnTopKeepsTheOneAbove) {
    rt::QueueControlBlock& q = queue();
    auto out = rt::headless::run(Script(), [&] {
        const Snapshot empty = rt::headless::snapshot();
        const rt::ScreenHandle form = open_test_form(vars, q);
        const rt::ScreenHandle box = rt::load_screen(test_box);
        rt::open_screen(box);
        const Snapshot both = rt::headless::snapshot();
        // Nothing visible may change yet, but what the box will give back when it closes must now
        // be the display without the form; otherwise the form would reappear at the next close.
        rt::close_screen(form);
        EXPECT_TRUE(same_display(rt::headless::snapshot(), both));  // the box still covers its part
        rt::close_screen(box);
        EXPECT_TRUE(same_display(rt::headless::snapshot(), empty)) << rt::headless::snapshot().dump();
        rt::free_screen(box);
        rt::free_screen(form);
    });
    EXPECT_TRUE(out.failure.empty()) << out.failure;
}

// With two windows above it, what a closed window covered must reach both: the
// topmost one, once closed, gives back the display without the closed window.
TEST_F(WindowsAndPainting, ClosingAWindowUnderTwoOthersLeavesNoTrace) {
    rt::QueueControlBlock& q = queue();
    auto out = rt::headless::run(Script(), [&] {
        const Snapshot empty = rt::headless::snapshot();
        const rt::ScreenHandle box = rt::load_screen(test_box);
        rt::open_screen(box);
        // The reference for later, taken while the box is the only window; the same handle is then
        // closed and opened again above the form.
        const Snapshot box_only = rt::headless::snapshot();
        rt::close_screen(box);
        const rt::ScreenHandle form = open_test_form(vars, q);
        rt::open_screen(box);
        // A second load of the same record gives a window of its own, lying exactly over the first
        // box. The stack is now form, box, second.
        const rt::ScreenHandle second = rt::load_screen(test_box);
        rt::open_screen(second);
        // Closes the lowest of the three. What second covered was captured with the form in it, so
        // that has to be corrected too, or closing second would bring the form back around the
        // box.
        rt::close_screen(form);
        rt::close_screen(second);
        EXPECT_TRUE(same_display(rt::headless::snapshot(), box_only)) << rt::headless::snapshot().dump();
        rt::close_screen(box);
        EXPECT_TRUE(same_display(rt::headless::snapshot(), empty)) << rt::headless::snapshot().dump();
        rt::free_screen(second);
        rt::free_screen(box);
        rt::free_screen(form);
    });
    EXPECT_TRUE(out.failure.empty()) << out.failure;
}

TEST_F(WindowsAndPainting, ScreenNeverOpenedClosesAndFreesWithoutATrace) {
    auto out = rt::headless::run(Script(), [&] {
        const Snapshot empty = rt::headless::snapshot();
        const rt::ScreenHandle box = rt::load_screen(test_box);
        ASSERT_NE(box, 0);
        rt::close_screen(box);
        rt::free_screen(box);
        EXPECT_TRUE(same_display(rt::headless::snapshot(), empty));
        // Only the first ten bytes of the record are passed: the load must refuse them with handle
        // 0 and set an error code.
        EXPECT_EQ(rt::load_screen(std::span<const std::uint8_t>(test_box).first(10)), 0);  // malformed
        EXPECT_NE(rt::error_code(), 0);
    });
    EXPECT_TRUE(out.failure.empty()) << out.failure;
}

TEST_F(WindowsAndPainting, PaintingClipsToTheDisplay) {
    auto out = rt::headless::run(Script(), [&] {
        rt::set_colour(0x4E);
        // The area would reach row 28 and column 87; only rows 24-25 and columns 78-80 are on the
        // display.
        rt::paint_area(24, 78, 5, 10);
        // Six characters from column 77 would end at column 82, so only abcd fits.
        rt::show_text("abcdef", 25, 77);
        rt::show_text("xyz", 0, 1);
        // The text starts at column -2, so 1, 2 and 3 fall on columns -2, -1 and 0, and the 4 is
        // the first to show, at column 1.
        rt::show_text("12345", 3, -2);
        const Snapshot d = rt::headless::snapshot();
        EXPECT_EQ(d.attribute(24, 78), 0x4E);
        EXPECT_EQ(d.attribute(25, 80), 0x4E);
        EXPECT_EQ(d.attribute(24, 77), 0x07);
        EXPECT_EQ(d.attribute(23, 78), 0x07);
        EXPECT_EQ(d.text(25, 77, 4), "abcd");
        EXPECT_EQ(d.text(3, 1, 3), "45 ");
        EXPECT_EQ(d.character(24, 78), ' ');  // paint leaves characters
    });
    EXPECT_TRUE(out.failure.empty()) << out.failure;
}

// The colour picker's frame: drawn with show_text in the normal colour around
// grid cells, and erased with blank_area, on each kind of cell it can fall on.
TEST_F(WindowsAndPainting, PickerFrameIsVisibleEverywhereAndErasesCompletely) {
    rt::Text<40> name = rt::Text<40>::blank_text();
    name = "   Light Cyan on Blue";
    auto out = rt::headless::run(Script(), [&] {
        const rt::ScreenHandle grid = rt::load_screen(kromat01::colour_grid_screen);
        rt::bind_fields(grid, {name});
        rt::open_screen(grid);
        rt::display_fields(0, 0);
        rt::select_field(1);
        const Snapshot before = rt::headless::snapshot();
        // Cells 1 (4,10), 16 (4,40), 17 (4,42), 32 (4,72), 225 (18,10), 241 (18,42), 256 (18,72), and OK.
        for (int field : {1, 16, 17, 32, 225, 241, 256, 258}) {
            // Each of these fields is taken by its first cell, and the frame goes on the eight
            // cells around it.
            const int y = rt::field_row(field), x = rt::field_column(field);
            show_frame_around(y, x);
            const Snapshot framed = rt::headless::snapshot();
            for (auto [r, c] : {std::pair{y - 1, x - 1},
                                {y - 1, x},
                                {y - 1, x + 1},
                                {y, x - 1},
                                {y, x + 1},
                                {y + 1, x - 1},
                                {y + 1, x},
                                {y + 1, x + 1}}) {
                // The low four bits are the foreground and the high four the background. Equal
                // halves would hide the frame, as in the gap cell at (4, 11), which is laid as
                // 0x00.
                const int a = framed.attribute(r, c);
                EXPECT_NE(a & 0x0F, a >> 4) << "field " << field << " at " << r << "," << c;
                EXPECT_EQ(a >> 4, before.attribute(r, c) >> 4) << "the background stays";
            }
            // The four calls blank 3 + 1 + 1 + 3 = 8 cells, the frame without the cell in its
            // middle, which must keep its own character.
            rt::blank_area(y + 1, x - 1, 1, 3);
            rt::blank_area(y, x - 1, 1, 1);
            rt::blank_area(y, x + 1, 1, 1);
            rt::blank_area(y - 1, x - 1, 1, 3);
            EXPECT_TRUE(same_display(rt::headless::snapshot(), before)) << "field " << field << "\n"
                                                                        << rt::headless::snapshot().dump();
        }
        // The grid as laid: a cell and the gap cells the record paints differently.
        const Snapshot d = rt::headless::snapshot();
        // Cells stand on every second column from 10, so column 62 is cell (62 - 10) / 2 + 1 = 27;
        // odd columns such as 11 and 63 are gaps.
        EXPECT_EQ(d.character(4, 62), 0xFE);
        EXPECT_EQ(d.attribute(4, 62), 0x8A);
        EXPECT_EQ(d.attribute(4, 11), 0x00);
        EXPECT_EQ(d.attribute(18, 63), 0xFE);
        EXPECT_EQ(d.text(21, 24, 34), std::string("   Light Cyan on Blue").append(13, ' '));
        rt::close_screen(grid);
        rt::free_screen(grid);
    });
    EXPECT_TRUE(out.failure.empty()) << out.failure;
}

TEST_F(WindowsAndPainting, PaintInTheNormalColourGivesBackTheLaidColours) {
    rt::QueueControlBlock& q = queue();
    auto out = rt::headless::run(Script(), [&] {
        const rt::ScreenHandle form = open_test_form(vars, q);
        const Snapshot before = rt::headless::snapshot();
        rt::set_colour(0x5A);
        rt::paint_area(form_top, form_left, 4, 50);
        EXPECT_EQ(rt::headless::snapshot().attribute(form_top + 2, form_left + 4), 0x5A);
        // -1 selects the normal colour: painting then gives each cell the attribute it was laid
        // with instead of one colour for all. The area must match the one painted before, or some
        // 0x5A would remain.
        rt::set_colour(-1);
        rt::paint_area(form_top, form_left, 4, 50);
        EXPECT_TRUE(same_display(rt::headless::snapshot(), before));
        rt::free_screen(form);
    });
    EXPECT_TRUE(out.failure.empty()) << out.failure;
}

TEST_F(WindowsAndPainting, StopBoxShowsItsLinesWaitsAndRestores) {
    rt::QueueControlBlock& q = queue();
    Script s;
    s.check([](const Snapshot& d) {
         const std::string all = d.dump();
         EXPECT_NE(all.find("File Access Error"), std::string::npos) << all;
         EXPECT_NE(all.find("Error Code: 32"), std::string::npos) << all;
         // The two lines stand on consecutive rows, in the box's own colours.
         int row = 0;
         for (int r = 1; r <= 25 && row == 0; ++r)
             if (d.row_text(r).find("File Access Error") != std::string::npos) row = r;
         // Row 0 means the text was not found; stopping here keeps the next line from looking at
         // the wrong row.
         ASSERT_NE(row, 0);
         EXPECT_NE(d.row_text(row + 1).find("Error Code: 32"), std::string::npos);
         // Display rows start at 1, so row 0 stands for no cursor while the box is up.
         EXPECT_EQ(d.cursor_row, 0);
     })
        .keys("x Tab")  // ignored
        .check([](const Snapshot& d) { EXPECT_NE(d.dump().find("File Access Error"), std::string::npos); })
        .keys("Esc")
        .keys("Enter")
        .click(3, 3)
        .wait(100)
        .click(3, 3)  // the second click of the box's double click
        .keys("F2");
    // One script serves four waits in turn: Esc ends the first box, Enter the second, the two
    // clicks the third, and F2 is left for the form. A box that took one input too many or too few
    // would upset the waits after it.
    auto out = rt::headless::run(std::move(s), [&] {
        const rt::ScreenHandle form = open_test_form(vars, q);
        // An arbitrary code set beforehand, so the check after the box shows that the Esc which
        // closed it did not replace the program's last key code.
        rt::set_key_code(1234);
        const Snapshot before = rt::headless::snapshot();
        rt::stop_box("File Access Error\n\rError Code: 32\n\r");
        EXPECT_TRUE(same_display(rt::headless::snapshot(), before));
        EXPECT_EQ(rt::key_code(), 1234);
        rt::stop_box("Enter closes it too");
        rt::stop_box("and a click");
        EXPECT_EQ(next_event(), (Event{1, key::f1 + 1, 1}));
        rt::free_screen(form);
    });
    EXPECT_TRUE(out.failure.empty()) << out.failure;
}

// Ctrl-C is taken as Esc everywhere, so it also closes the stop box.
TEST_F(WindowsAndPainting, CtrlCClosesTheStopBoxLikeEsc) {
    rt::QueueControlBlock& q = queue();
    // The two keys serve two waits: Ctrl+C must be used up by the box, leaving F2 as the first key
    // the form sees.
    auto out = rt::headless::run(Script().keys("Ctrl+C F2"), [&] {
        const rt::ScreenHandle form = open_test_form(vars, q);
        const Snapshot before = rt::headless::snapshot();
        rt::stop_box("Disk full");
        EXPECT_TRUE(same_display(rt::headless::snapshot(), before)) << rt::headless::snapshot().dump();
        EXPECT_EQ(next_event(), (Event{1, key::f1 + 1, 1}));  // F2 reaches the form, not the box
        rt::free_screen(form);
    });
    EXPECT_TRUE(out.failure.empty()) << out.failure;
}

TEST_F(WindowsAndPainting, ContextTextAndStateWords) {
    auto out = rt::headless::run(Script(), [] {
        rt::set_context_text("catalog");
        std::string saved = rt::get_context_text();
        // Padded with blanks to a fixed 256 characters; restoring must drop them again, since the
        // bare word is expected back.
        saved.resize(256, ' ');
        // Cleared in between, so that only the restore can account for the text found afterwards.
        rt::set_context_text("");
        EXPECT_EQ(rt::get_context_text(), "");
        rt::restore_context_text(saved);
        EXPECT_EQ(rt::get_context_text(), "catalog");
        rt::set_screen_state_word(2, 7);
        rt::set_screen_state_word(3, 9);
        EXPECT_EQ(rt::screen_state_word(2), 7);
        // Word 1 was never set and stays 0: writing words 2 and 3 must not spill into another one.
        EXPECT_EQ(rt::screen_state_word(1), 0);
    });
    EXPECT_TRUE(out.failure.empty()) << out.failure;
}

}  // namespace
