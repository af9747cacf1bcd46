// The DEFAULT warning and the catalog list screen laid on the display, cell by cell,
// against the layout their records describe (expected cells built from that
// description here, not from the decoded model).
#include <array>

#include "display_fixture.h"
#include "kromat02/default_warning_screen.h"
#include "kromat05/catalog_list_screen.h"

namespace {

using namespace display_test;
using rt::headless::Snapshot;

// Builds by hand the picture a screen should give on the 25 by 80 display and compares it with a
// headless snapshot, character and attribute of each cell. A test paints backgrounds with fill,
// then lays borders, texts and hot keys over them, so the order matters: a later call replaces
// what an earlier one put in the same cell. The picture must be complete before the run starts,
// because the script's check step compares it ahead of the key that ends the wait.
struct Expected {
    std::array<std::array<std::uint8_t, 80>, 25> ch, attr;
    Expected() {
        for (auto& r : ch) r.fill(' ');
        for (auto& r : attr) r.fill(0x07);
    }
    // Rows and columns count from 1, so (1, 1) lands in ch[0][0]. Nothing checks the range:
    // callers must stay within rows 1-25 and columns 1-80.
    void put(int row, int column, std::uint8_t c, std::uint8_t a) {
        ch[std::size_t(row - 1)][std::size_t(column - 1)] = c;
        attr[std::size_t(row - 1)][std::size_t(column - 1)] = a;
    }
    void text(int row, int column, std::string_view s, std::uint8_t a) {
        for (std::size_t i = 0; i < s.size(); ++i) put(row, column + int(i), std::uint8_t(s[i]), a);
    }
    // Sets characters to blanks as well as colouring them, so it has to come before any text in
    // the same area.
    void fill(int row, int column, int height, int width, std::uint8_t a) {
        for (int r = row; r < row + height; ++r)
            for (int c = column; c < column + width; ++c) put(r, c, ' ', a);
    }
    void compare(const Snapshot& d) const {
        int mismatches = 0;
        for (int r = 1; r <= 25; ++r)
            for (int c = 1; c <= 80; ++c) {
                const std::size_t i = std::size_t(r - 1), j = std::size_t(c - 1);
                if (d.character(r, c) != ch[i][j] || d.attribute(r, c) != attr[i][j]) {
                    // Every differing cell is counted but only the first ten are described, so a
                    // shifted window does not flood the log; the final check adds the whole
                    // display.
                    if (++mismatches <= 10)
                        ADD_FAILURE() << "row " << r << " column " << c << ": got char 0x" << std::hex
                                      << int(d.character(r, c)) << " attr 0x" << int(d.attribute(r, c))
                                      << ", want char 0x" << int(ch[i][j]) << " attr 0x" << int(attr[i][j]);
                }
            }
        EXPECT_EQ(mismatches, 0) << d.dump();
    }
};

constexpr std::uint8_t block = 0xDB, upper = 0xDF, lower = 0xDC;

TEST(RecordLayout, DefaultWarningCellByCell) {
    // 6 x 39 centred: display rows 10-15, columns 21-59. Everything in 0x2F but the
    // button, which has the focus (it is the only field): 0x47 with its hot key 0x4F.
    Expected want;
    // Half of the spare 25 - 6 = 19 rows, rounded down, is 9, so the window starts on row 10; half
    // of 80 - 39 = 41 columns is 20, which gives column 21.
    const int top = 10, left = 21;
    want.fill(top, left, 6, 39, 0x2F);
    want.put(top, left, block, 0x2F);
    for (int c = 2; c <= 38; ++c) want.put(top, left + c - 1, upper, 0x2F);
    want.put(top, left + 38, block, 0x2F);
    want.put(top + 5, left, block, 0x2F);
    for (int c = 2; c <= 38; ++c) want.put(top + 5, left + c - 1, lower, 0x2F);
    want.put(top + 5, left + 38, block, 0x2F);
    for (int r = 2; r <= 5; ++r) {
        want.put(top + r - 1, left, block, 0x2F);
        want.put(top + r - 1, left + 38, block, 0x2F);
    }
    want.text(top + 1, left + 3, "Cannot Delete DEFAULT style file!", 0x2F);
    // The whole button goes in first and its hot letter is recoloured after it: the text starts at
    // column 38 with a blank, so the O stands at column 39.
    want.text(top + 3, left + 17, " OK ", 0x47);
    want.put(top + 3, left + 18, 'O', 0x4F);

    auto out =
        rt::headless::run(rt::headless::Script().check([&](const Snapshot& d) { want.compare(d); }).keys("Enter"), [] {
            const rt::ScreenHandle h = rt::load_screen(kromat02::default_warning_screen);
            // A load that fails gives handle 0; ASSERT then leaves the lambda before that handle
            // is used.
            ASSERT_NE(h, 0);
            rt::open_screen(h);
            rt::display_fields(0, 0);
            EXPECT_EQ(rt::window_row(), 10);
            EXPECT_EQ(rt::window_column(), 21);
            rt::accept_event();
            EXPECT_EQ(rt::event_field(), 1);
            EXPECT_EQ(rt::key_code(), 257);
            rt::close_screen(h);
            rt::free_screen(h);
        });
    EXPECT_TRUE(out.failure.empty()) << out.failure;
    // Closed: the display is blank again.
    Expected blank;
    blank.compare(out.last);
}

class CatalogLayout : public EngineTest {};

TEST_F(CatalogLayout, CatalogListCellByCell) {
    add_lines({" BLUE      Blue on white", " DEFAULT   The template"});
    // 25 x 43 centred: columns 19-61.
    Expected want;
    const int left = 19;
    // Columns are counted inside the window, rows on the display; both agree for rows because the
    // window is 25 high and starts on row 1.
    auto at = [&](int r, int c, std::uint8_t ch, std::uint8_t a) { want.put(r, left + c - 1, ch, a); };
    want.fill(1, left, 25, 43, 0x70);
    for (int c = 1; c <= 43; ++c) at(1, c, block, 0x71);
    at(25, 1, block, 0x71);
    for (int c = 2; c <= 42; ++c) at(25, c, lower, 0x71);
    at(25, 43, block, 0x71);
    for (int r = 2; r <= 24; ++r) {
        at(r, 1, block, 0x71);
        at(r, 43, block, 0x71);
    }
    want.fill(4, left + 3, 15, 37, 0x30);
    // The 24 characters are padded with 13 blanks to the list's 37 columns, since the highlight
    // covers the full width of the line.
    want.text(4, left + 3, std::string(" BLUE      Blue on white").append(37 - 24, ' '), 0x0F);  // highlighted
    want.text(5, left + 3, " DEFAULT   The template", 0x30);
    // Buttons: Change and Delete disabled, the focus on the list.
    struct B {
        int row, column;
        std::string_view shown;
        int hot;
        std::uint8_t normal, hot_colour;
    };
    const B buttons[] = {{20, 8, " Insert |", 1, 0x17, 0x1F},
                         {20, 19, " Change |", 1, 0x18, 0x18},
                         {20, 30, " Delete |", 1, 0x18, 0x18},
                         {23, 12, " Select ", 1, 0x17, 0x1F},
                         {23, 24, " Cancel |", 2, 0x17, 0x1F}};
    for (const B& b : buttons) {
        want.text(b.row, left + b.column - 1, b.shown, b.normal);
        // hot is an offset from 0 into shown: for Cancel it is 2, the letter a, at window column
        // 24 + 2 = 26. Disabled buttons have the same colour twice, so their hot letter does not
        // stand out.
        at(b.row, b.column + b.hot, std::uint8_t(b.shown[std::size_t(b.hot)]), b.hot_colour);
    }

    rt::QueueControlBlock& q = queue();
    auto out =
        rt::headless::run(rt::headless::Script().check([&](const Snapshot& d) { want.compare(d); }).keys("Esc"), [&] {
            const rt::ScreenHandle h = rt::load_screen(kromat05::catalog_list_screen);
            rt::bind_fields(h, {q});
            rt::open_screen(h);
            rt::display_fields(0, 0);
            // The wanted picture has these two buttons in 0x18, so they are disabled before the
            // wait during which the script compares.
            rt::disable_fields(3, 4);
            EXPECT_EQ(rt::focused_field(), 1);
            rt::accept_event();
            EXPECT_EQ(rt::key_code(), 256);
            EXPECT_EQ(rt::event_field(), 1);
            rt::close_screen(h);
            rt::free_screen(h);
        });
    EXPECT_TRUE(out.failure.empty()) << out.failure;
}

}  // namespace
