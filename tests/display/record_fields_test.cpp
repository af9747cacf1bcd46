// The record form, the message box, the element list and the colour grid, each
// laid and driven by its fields: positions, what the fields show, focus order,
// key codes and the grid's arrow keys.
#include "display_fixture.h"
#include "kromat01/colour_grid_screen.h"
#include "kromat02/record_form_screen.h"
#include "kromat03/element_list_screen.h"
#include "kromat05/catalog_list_screen.h"
#include "kromats/message_box_screen.h"

namespace {

using namespace display_test;
using rt::headless::Script;
using rt::headless::Snapshot;
namespace key = rt::key;

class RecordFields : public EngineTest {};

TEST_F(RecordFields, RecordForm) {
    rt::Text<8> name = rt::Text<8>::blank_text();
    rt::Text<25> description = rt::Text<25>::blank_text();
    rt::Text<30> request = rt::Text<30>::blank_text();
    request = "     Record will be added";
    // 15 x 40 centred: rows 6-20, columns 21-60.
    Script s;
    s.check([](const Snapshot& d) {
         EXPECT_EQ(d.text(7, 26, 30), std::string("     Record will be added").append(5, ' '));
         EXPECT_EQ(d.attribute(7, 26), 0x7E);
         EXPECT_EQ(d.text(10, 26, 11), "Style file:");
         EXPECT_EQ(d.attribute(11, 26), 0x07);  // field 1 has the focus
         EXPECT_EQ(d.text(18, 24, 7), "  Ok  |");
         EXPECT_EQ(d.attribute(18, 26), 0x1F);  // its hot key
     })
        .keys("Alt+o")  // blank name: held back
        .type("BLUE")
        .keys("Tab")
        .type("Blue on white")
        .keys("Tab Tab Tab")
        .click(18, 25);
    auto out = rt::headless::run(std::move(s), [&] {
        const rt::ScreenHandle h = rt::load_screen(kromat02::record_form_screen);
        rt::bind_fields(h, {name, description, request});
        rt::open_screen(h);
        rt::display_fields(0, 0);
        EXPECT_EQ(rt::window_row(), 6);
        EXPECT_EQ(rt::window_column(), 21);
        EXPECT_EQ(rt::field_row(3), 7);
        EXPECT_EQ(rt::field_column(4), 24);
        EXPECT_EQ(next_event(), (Event{1, key::tab, 2}));  // after Alt+o did nothing
        EXPECT_EQ(name.clipped(), "BLUE");
        EXPECT_EQ(next_event(), (Event{2, key::tab, 4}));  // field 3 never takes input
        EXPECT_EQ(next_event(), (Event{0, key::tab, 5}));
        EXPECT_EQ(next_event(), (Event{0, key::tab, 1}));
        EXPECT_EQ(next_event(), (Event{1, key::click, 4}));  // the name's completion first
        EXPECT_EQ(next_event(), (Event{4, 257, 4}));
        // Delete mode: everything unavailable but OK and Cancel.
        rt::disable_fields(1, rt::last_field());
        rt::enable_fields(4, 5);
        const Snapshot d = rt::headless::snapshot();
        for (int column : {26, 30}) EXPECT_EQ(d.attribute(11, column), 0x78);
        EXPECT_EQ(d.attribute(14, 26), 0x78);
        EXPECT_EQ(d.attribute(7, 26), 0x78);
        EXPECT_EQ(d.attribute(18, 24), 0x47);
        EXPECT_EQ(d.attribute(18, 44), 0x17);
        rt::close_screen(h);
        rt::free_screen(h);
    });
    EXPECT_TRUE(out.failure.empty()) << out.failure;
    EXPECT_EQ(description.clipped(), "Blue on white");
}

TEST_F(RecordFields, MessageBox) {
    rt::Text<45> l1 = rt::Text<45>::blank_text(), l2 = rt::Text<45>::blank_text(), l3 = rt::Text<45>::blank_text();
    l1 = std::string(45, 'M');
    l3 = "                  Code: 32";
    // 9 x 53 centred: rows 9-17, columns 14-66; lines on rows 11-13 from column 18.
    auto out = rt::headless::run(Script().keys("Tab Shift+Tab Esc").click(15, 40), [&] {
        const rt::ScreenHandle h = rt::load_screen(kromats::message_box_screen);
        rt::bind_fields(h, {l1, l2, l3});
        rt::open_screen(h);
        rt::display_fields(0, 0);
        const Snapshot d = rt::headless::snapshot();
        EXPECT_EQ(d.text(11, 17, 47), " " + std::string(45, 'M') + " ");
        EXPECT_EQ(d.text(12, 18, 45), std::string(45, ' '));
        EXPECT_EQ(d.text(13, 36, 8), "Code: 32");
        for (int row : {11, 12, 13}) EXPECT_EQ(d.attribute(row, 18), 0x70);
        EXPECT_EQ(d.attribute(9, 14), 0x74);
        EXPECT_EQ(rt::focused_field(), 4);  // the lines take no input
        // Tab and Shift-Tab find nowhere else to go and are used up.
        EXPECT_EQ(next_event(), (Event{0, key::cancel, 4}));
        EXPECT_EQ(next_event(), (Event{4, key::click, 4}));  // OK carries no key code
        rt::close_screen(h);
        rt::free_screen(h);
    });
    EXPECT_TRUE(out.failure.empty()) << out.failure;
}

TEST_F(RecordFields, ElementList) {
    add_lines({"\x1F\x1E\x70Window frame", "\x01\x02\x03Menu bar"});
    rt::Text<20> file = rt::Text<20>::blank_text();
    file = "LONGSTYLENAME.sty";
    rt::Text<40> colour_sample = rt::Text<40>::blank_text(), mono_sample = rt::Text<40>::blank_text();
    colour_sample = "Window frame";
    rt::QueueControlBlock& q = queue();
    // 22 x 67 centred: rows 2-23, columns 7-73.
    auto out = rt::headless::run(Script().keys("Down Tab Enter").click(13, 60).keys("Alt+v"), [&] {
        const rt::ScreenHandle h = rt::load_screen(kromat03::element_list_screen);
        rt::bind_fields(h, {file, q, colour_sample, mono_sample});
        rt::open_screen(h);
        rt::display_fields(0, 0);
        EXPECT_EQ(rt::window_row(), 2);
        EXPECT_EQ(rt::window_column(), 7);
        const Snapshot d = rt::headless::snapshot();
        EXPECT_EQ(d.text(3, 22, 13), "LONGSTYLENAM ");   // the first 12 of 20
        EXPECT_EQ(d.text(4, 11, 14), "Window frame  ");  // from the record's fourth byte
        EXPECT_EQ(d.attribute(4, 11), 0x0F);
        EXPECT_EQ(d.text(5, 11, 8), "Menu bar");
        EXPECT_EQ(d.attribute(5, 11), 0x30);
        EXPECT_EQ(d.text(20, 20, 12), "Window frame");
        EXPECT_EQ(rt::focused_field(), 2);  // field 1 only shows
        EXPECT_EQ(next_event(), (Event{2, key::down, 2}));
        EXPECT_EQ(rt::list_choice(), 2);
        EXPECT_EQ(next_event(), (Event{2, key::tab, 3}));
        EXPECT_EQ(next_event(), (Event{3, key::accept, 3}));          // Color: no key code
        EXPECT_EQ(next_event(), (Event{5, 256, 5}));                  // a click on Cancel (window 12, 54)
        EXPECT_EQ(next_event(), (Event{6, key::alt_base + 'v', 6}));  // Save
        EXPECT_EQ(rt::list_choice(), 2);
        rt::close_screen(h);
        rt::free_screen(h);
    });
    EXPECT_TRUE(out.failure.empty()) << out.failure;
}

TEST_F(RecordFields, ColourGridArrowsGoToTheVisualNeighbours) {
    rt::Text<40> name = rt::Text<40>::blank_text();
    struct Move {
        int from;
        std::string key;
        int to;
    };
    const std::vector<Move> moves = {
        {16, "Right", 17}, {17, "Left", 16},   {1, "Down", 33},    {33, "Up", 1},
        {32, "Down", 64},  {241, "Up", 209},   {48, "Right", 49},  {240, "Right", 241},
        {1, "Right", 2},   {256, "Down", 259}, {225, "Down", 258},
    };
    Script s;
    for (const Move& m : moves) s.keys(m.key);
    s.keys("Right Up Left Esc");  // from 32, 1 and 1 nothing lies that way
    auto out = rt::headless::run(std::move(s), [&] {
        const rt::ScreenHandle h = rt::load_screen(kromat01::colour_grid_screen);
        rt::bind_fields(h, {name});
        rt::open_screen(h);
        EXPECT_EQ(rt::window_row(), 1);
        EXPECT_EQ(rt::window_column(), 1);
        for (const Move& m : moves) {
            rt::select_field(m.from);
            EXPECT_EQ(next_event().focus, m.to) << m.from << " " << m.key;
        }
        rt::select_field(32);
        rt::accept_event();  // Right: nothing; Up: nothing
        EXPECT_EQ(rt::key_code(), key::left);
        EXPECT_EQ(rt::focused_field(), 31);
        rt::select_field(1);
        EXPECT_EQ(next_event(), (Event{0, key::cancel, 1}));
        rt::close_screen(h);
        rt::free_screen(h);
    });
    EXPECT_TRUE(out.failure.empty()) << out.failure;
}

TEST_F(RecordFields, CatalogListArrowsBetweenButtonsOnTwoRowsThatDoNotLineUp) {
    // Row 20: Insert (2) columns 8-16, Change (3) 19-27, Delete (4) 30-38; row 23: Select
    // (5) 12-19, Cancel (6) 24-32. Up and Down go to the button most nearly below or
    // above, so that going down and back up returns where it started.
    struct Move {
        int from, key, to;  // to == from: nothing lies that way
    };
    const Move moves[] = {
        {2, key::down, 5},  {3, key::down, 6},  {4, key::down, 6},  {5, key::up, 2},   {6, key::up, 3},
        {5, key::right, 6}, {6, key::left, 5},  {3, key::right, 4}, {4, key::left, 3}, {2, key::up, 1},
        {4, key::right, 4}, {6, key::right, 6}, {5, key::left, 5},  {6, key::down, 6},
    };
    Script s;
    for (const Move& m : moves) {
        s.key(m.key);
        if (m.to == m.from) s.keys("Esc");  // the arrow is used up; Esc ends the wait
    }
    add_numbered_lines(3);
    rt::QueueControlBlock& q = queue();
    auto out = rt::headless::run(std::move(s), [&] {
        const rt::ScreenHandle h = rt::load_screen(kromat05::catalog_list_screen);
        rt::bind_fields(h, {q});
        rt::open_screen(h);
        for (const Move& m : moves) {
            rt::select_field(m.from);
            const Event want = m.to == m.from ? Event{0, key::cancel, m.from} : Event{0, m.key, m.to};
            EXPECT_EQ(next_event(), want) << "from " << m.from << ", key " << m.key;
        }
        rt::close_screen(h);
        rt::free_screen(h);
    });
    EXPECT_TRUE(out.failure.empty()) << out.failure;
}

TEST_F(RecordFields, ColourGridCellsPressWithTheKeyOrClickThatPressedThem) {
    rt::Text<40> name = rt::Text<40>::blank_text();
    auto out = rt::headless::run(Script().keys("Enter").click(6, 12).keys("o").keys("Alt+c"), [&] {
        const rt::ScreenHandle h = rt::load_screen(kromat01::colour_grid_screen);
        rt::bind_fields(h, {name});
        rt::alert_keys(256, 256);
        rt::alert_keys(257, 257);
        rt::open_screen(h);
        rt::select_field(100);
        EXPECT_EQ(next_event(), (Event{100, key::accept, 100}));
        EXPECT_EQ(next_event(), (Event{34, key::click, 34}));
        EXPECT_EQ(next_event(), (Event{258, 257, 258}));  // plain hot letter: a cell takes no text
        EXPECT_EQ(next_event(), (Event{259, 256, 259}));
        rt::close_screen(h);
        rt::free_screen(h);
    });
    EXPECT_TRUE(out.failure.empty()) << out.failure;
}

}  // namespace
