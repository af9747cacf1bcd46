// The screens on a terminal without colours, captured on the headless display: the
// monochrome renditions of the attributes, and on every screen of the program each
// pair of slots that colour tells apart still told apart, on terminals with and
// without dim.
#include <algorithm>
#include <string>
#include <vector>

#include "display_fixture.h"
#include "kromat01/colour_grid_screen.h"
#include "screens/six_records.h"

namespace {

using namespace display_test;
using rt::headless::Script;
using rt::headless::Snapshot;
using rt::monochrome::Contrast;
using rt::monochrome::Rendition;
using rt::monochrome::rendition;

std::string describe(const Rendition& r) {
    std::string s;
    if (r.reverse) s += "reverse ";
    if (r.bold) s += "bold ";
    if (r.underline) s += "underline ";
    if (r.dim) s += "dim ";
    if (r.invisible) s += "invisible ";
    return s.empty() ? "plain" : s;
}

Rendition make(bool reverse, bool bold = false, bool underline = false, bool dim = false, bool invisible = false) {
    return Rendition{reverse, bold, underline, dim, invisible};
}

TEST(Monochrome, AttributesByLightnessAndBrightness) {
    struct Case {
        std::uint8_t attr;
        bool has_dim;
        Rendition want;
    };
    const std::vector<Case> cases = {
        {0x07, false, make(false)},                             // White on Black: plain
        {0x70, false, make(true)},                              // Black on White: reverse
        {0x30, false, make(true)},                              // Black on Cyan: reverse
        {0x0F, false, make(false, true)},                       // Light White on Black: bold
        {0x7E, false, make(false, true)},                       // Yellow on White: yellow is the lighter
        {0xF9, false, make(true, true)},                        // Light Blue on Light White
        {0x08, true, make(false, false, false, true)},          // Grey: dim where there is dim
        {0x08, false, make(false)},                             // and plain where there is none
        {0x78, true, make(true, false, false, true)},           // Grey on White
        {0x01, false, make(false, false, true)},                // Blue on Black: underlined
        {0x00, false, make(false, false, false, false, true)},  // Black on Black: a dark blank
        {0x77, false, make(true, false, false, false, true)},   // White on White: a light blank
    };
    for (const Case& c : cases)
        EXPECT_EQ(rendition(c.attr, c.has_dim), c.want)
            << std::hex << int(c.attr) << (c.has_dim ? " with dim: " : ": ") << describe(rendition(c.attr, c.has_dim));
}

TEST(Monochrome, AColourOnItselfAndOnlyThatIsABlankOfItsOwnLightness) {
    // The light colours by the VGA palette's luminance: Light Grey (White), Light Green,
    // Light Cyan, Light Red, Light Magenta, Yellow and Light White; their blanks are reversed.
    const std::vector<int> light = {7, 10, 11, 12, 13, 14, 15};
    for (int attr = 0; attr < 256; ++attr)
        for (bool dim : {false, true}) {
            const int fg = attr & 0x0F, bg = attr >> 4;
            const Rendition r = rendition(std::uint8_t(attr), dim);
            const bool is_light = std::find(light.begin(), light.end(), fg) != light.end();
            if (fg == bg)
                EXPECT_EQ(r, make(is_light, false, false, false, true)) << std::hex << attr << ": " << describe(r);
            else EXPECT_FALSE(r.invisible) << std::hex << attr;
        }
}

TEST(Monochrome, SlotsThatWouldLookAlikeAreToldApart) {
    // White on Red (a focused button) and White on Blue (its normal slot) are both plain.
    EXPECT_EQ(rendition(0x47, Contrast::focus, 0x17, false), make(true));
    // Grey on Blue (disabled) is plain too where the terminal has no dim, dim where it has.
    EXPECT_EQ(rendition(0x18, Contrast::disabled, 0x17, false), make(false, false, true));
    EXPECT_EQ(rendition(0x18, Contrast::disabled, 0x17, true), make(false, false, false, true));
    EXPECT_EQ(rendition(0x04, Contrast::hot_key, 0x07, false), make(false, false, true));
    // Already apart, or alike in colour too: nothing changes.
    EXPECT_EQ(rendition(0x0F, Contrast::focus, 0x30, false), rendition(0x0F, false));
    EXPECT_EQ(rendition(0x1F, Contrast::focus, 0x1F, false), rendition(0x1F, false));
}

// The cells of a field on the display.
std::vector<std::pair<int, int>> cells_of(const screens::Field& f) {
    std::vector<std::pair<int, int>> cells;
    for (int r = 0; r < std::max(1, f.height); ++r)
        for (int c = 0; c < f.width; ++c)
            cells.emplace_back(rt::window_row() + f.row - 1 + r, rt::window_column() + f.column - 1 + c);
    return cells;
}

// Where two cells differ in colour, a terminal without colours must show them differently.
void expect_apart(const Snapshot& a, std::pair<int, int> in_a, const Snapshot& b, std::pair<int, int> in_b,
                  const std::string& what) {
    const auto [ra, ca] = in_a;
    const auto [rb, cb] = in_b;
    if (a.attribute(ra, ca) == b.attribute(rb, cb)) return;
    for (bool dim : {false, true})
        EXPECT_NE(a.rendition(ra, ca, dim), b.rendition(rb, cb, dim))
            << what << " at " << ra << "," << ca << " (" << std::hex << int(a.attribute(ra, ca)) << ") and " << std::dec
            << rb << "," << cb << " (" << std::hex << int(b.attribute(rb, cb)) << ")" << (dim ? " with dim: " : ": ")
            << describe(a.rendition(ra, ca, dim));
}

// A button's hot-key letter against the rest of its text.
void expect_hot_key_apart(const Snapshot& s, const screens::Field& f, const std::string& what) {
    if (f.kind != screens::FieldKind::button || f.hotkey_index < 0) return;
    const auto cells = cells_of(f);
    for (std::size_t i = 0; i < cells.size(); ++i)
        if (int(i) != f.hotkey_index) expect_apart(s, cells[std::size_t(f.hotkey_index)], s, cells[i], what);
}

// A list's highlighted first line against its second line.
void expect_highlight_apart(const Snapshot& s, const screens::Field& f, const std::string& what) {
    if (f.kind != screens::FieldKind::list || f.height < 2) return;
    const auto cells = cells_of(f);
    for (int c = 0; c < f.width; ++c) expect_apart(s, cells[std::size_t(c)], s, cells[std::size_t(f.width + c)], what);
}

class MonochromeScreens : public EngineTest {};

TEST_F(MonochromeScreens, EveryScreenKeepsApartWhatColourTellsApart) {
    add_lines({"First line", "Second line", "Third line"});
    rt::QueueControlBlock& q = queue();
    for (const screens_test::NamedRecord& record : screens_test::six_records) {
        SCOPED_TRACE(std::string(record.name));
        const screens::ScreenModel model = screens_test::decoded(record.name);
        std::vector<std::string> texts;
        texts.reserve(model.bindings.size());
        std::vector<rt::Binding> bindings;
        for (const screens::BindingSlot& slot : model.bindings) {
            if (slot.kind == screens::BindingKind::queue) {
                bindings.emplace_back(q);
            } else {
                texts.push_back(std::string(std::size_t(slot.size), 'x'));
                bindings.emplace_back(rt::TextRef(texts.back().data(), texts.back().size()));
            }
        }
        auto out = rt::headless::run(Script(), [&] {
            const rt::ScreenHandle h = rt::load_screen(record.bytes);
            rt::bind_fields(h, bindings);
            rt::open_screen(h);
            rt::display_fields(0, 0);
            rt::select_field(0);
            const Snapshot plain = rt::headless::snapshot();
            for (const screens::Field& f : model.fields) {
                const std::string field = "field " + std::to_string(f.number);
                expect_hot_key_apart(plain, f, field + ": hot-key letter and its text");
                expect_highlight_apart(plain, f, field + ": highlighted line and the others");

                rt::select_field(f.number);
                if (rt::focused_field() == f.number) {
                    const Snapshot focused = rt::headless::snapshot();
                    for (auto cell : cells_of(f))
                        expect_apart(plain, cell, focused, cell, field + ": normal and focused");
                    expect_hot_key_apart(focused, f, field + " focused: hot-key letter and its text");
                    expect_highlight_apart(focused, f, field + " focused: highlighted line and the others");
                }
                rt::select_field(0);

                rt::disable_fields(f.number, f.number);
                const Snapshot disabled = rt::headless::snapshot();
                for (auto cell : cells_of(f))
                    expect_apart(plain, cell, disabled, cell, field + ": normal and disabled");
                rt::enable_fields(f.number, f.number);
            }
            rt::free_screen(h);
        });
        EXPECT_TRUE(out.failure.empty()) << out.failure;
    }
}

// The picker's frame, drawn as the picker draws it, around every cell of the grid.
TEST_F(MonochromeScreens, PickerFrameIsVisibleAroundEveryCell) {
    rt::Text<40> name = rt::Text<40>::blank_text();
    auto out = rt::headless::run(Script(), [&] {
        const rt::ScreenHandle grid = rt::load_screen(kromat01::colour_grid_screen);
        rt::bind_fields(grid, {name});
        rt::open_screen(grid);
        rt::display_fields(0, 0);
        for (int field = 1; field <= 256; ++field) {
            const int y = rt::field_row(field), x = rt::field_column(field);
            show_frame_around(y, x);
            const Snapshot framed = rt::headless::snapshot();
            for (int r = y - 1; r <= y + 1; ++r)
                for (int c = x - 1; c <= x + 1; ++c) {
                    if (r == y && c == x) continue;
                    for (bool dim : {false, true})
                        EXPECT_FALSE(framed.rendition(r, c, dim).invisible)
                            << "cell " << field << ": frame piece at " << r << "," << c << "\n"
                            << framed.rendition_dump(dim);
                }
            rt::blank_area(y + 1, x - 1, 1, 3);
            rt::blank_area(y, x - 1, 1, 1);
            rt::blank_area(y, x + 1, 1, 1);
            rt::blank_area(y - 1, x - 1, 1, 3);
        }
        rt::free_screen(grid);
    });
    EXPECT_TRUE(out.failure.empty()) << out.failure;
}

}  // namespace
