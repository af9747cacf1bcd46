// The terminal writer against the frames themselves: any first frame, then any second one
// painted over it (rectangles, texts, single cells in any colour, bands of rows moved up
// or down as lists and windows scroll, the cursor anywhere or hidden), on every kind of
// terminal the tests know, with and without a terminal driver that adds a carriage return
// to each line feed. The bytes of the second update, played through libvterm, show
// exactly the second frame, and they are never more than a full redraw of it (the writer
// told to forget what the terminal shows, then updated).
#include <gtest/gtest.h>
#include <rapidcheck/gtest.h>

#include <cstdint>
#include <iterator>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "terminal/rendered_terminal.h"

namespace terminal_writer_model {

using rt::display::Cell;
using rt::display::Frame;
using rt::monochrome::Contrast;
using terminal_test::columns;
using terminal_test::rows;

// One thing painted on a frame.
struct Paint {
    enum Kind { fill, text, cell, move_rows } kind = fill;
    int top = 0, left = 0;      // the first row and column
    int height = 1, width = 1;  // fill, move_rows: the rectangle; text: its length
    int by = 0;                 // move_rows: up (> 0) or down by that many rows
    std::uint8_t ch = ' ';      // fill, cell; move_rows: what comes in; text: its first letter
    std::uint8_t attr = 0x07;
    Contrast contrast = Contrast::none;  // cell: what it is set apart from, by colour
    std::uint8_t against = 0;
};

void showValue(const Paint& p, std::ostream& os) {
    static const char* const kinds[] = {"fill", "text", "cell", "move_rows"};
    os << kinds[p.kind] << " at " << p.top << "," << p.left;
    if (p.kind == Paint::fill || p.kind == Paint::move_rows) os << " size " << p.height << "x" << p.width;
    if (p.kind == Paint::text) os << " length " << p.width;
    if (p.kind == Paint::move_rows) os << " by " << p.by;
    os << " char " << int(p.ch) << " attr " << int(p.attr);
    if (p.contrast != Contrast::none) os << " contrast " << int(p.contrast) << " against " << int(p.against);
}

void apply(const Paint& p, Frame& f) {
    const int bottom = std::min(rows, p.top + p.height), right = std::min(columns, p.left + p.width);
    switch (p.kind) {
    case Paint::fill:
        for (int r = p.top; r < bottom; ++r)
            for (int c = p.left; c < right; ++c) f.cells[r][c] = Cell(p.ch, p.attr);
        break;
    case Paint::text:
        for (int c = p.left; c < right; ++c)
            f.cells[p.top][c] = Cell(std::uint8_t('a' + (p.ch + c - p.left) % 26), p.attr);
        break;
    case Paint::cell: f.cells[p.top][p.left] = Cell(p.ch, p.attr, p.contrast, p.against); break;
    case Paint::move_rows: {
        const Frame before = f;
        for (int r = p.top; r < bottom; ++r) {
            const int from = r + p.by;
            for (int c = p.left; c < right; ++c)
                f.cells[r][c] = from >= p.top && from < bottom ? before.cells[from][c] : Cell(p.ch, p.attr);
        }
        break;
    }
    }
}

// The characters the screens use: blanks, letters, blocks, lines, the grid's square, an
// accented letter.
rc::Gen<std::uint8_t> character() {
    return rc::gen::element<std::uint8_t>(' ', ' ', 'a', 'Z', '&', 0xDB, 0xDF, 0xDC, 0xC4, 0xB3, 0xDA, 0xBF, 0xC0, 0xD9,
                                          0xFE, 0xB1, 0x82);
}

rc::Gen<Paint> paint() {
    using rc::gen::inRange;
    // Places from the whole screen whatever the case's size (which sets how many paints).
    auto whole = [](auto gen) { return rc::gen::resize(100, gen); };
    auto attr = whole(rc::gen::arbitrary<std::uint8_t>());
    auto at = [&](Paint::Kind kind) {
        return rc::gen::map(rc::gen::tuple(whole(inRange(0, rows)), whole(inRange(0, columns)), attr, character()),
                            [kind](const std::tuple<int, int, std::uint8_t, std::uint8_t>& t) {
                                Paint p;
                                p.kind = kind;
                                std::tie(p.top, p.left, p.attr, p.ch) = t;
                                return p;
                            });
    };
    auto sized = [&](Paint::Kind kind) {
        return rc::gen::map(rc::gen::tuple(at(kind), whole(inRange(1, rows + 1)), whole(inRange(1, columns + 1)),
                                           whole(inRange(1, 4)), rc::gen::arbitrary<bool>()),
                            [](const std::tuple<Paint, int, int, int, bool>& t) {
                                Paint p = std::get<0>(t);
                                p.height = std::get<1>(t);
                                p.width = std::get<2>(t);
                                p.by = std::get<4>(t) ? std::get<3>(t) : -std::get<3>(t);
                                return p;
                            });
    };
    auto set_apart = rc::gen::map(rc::gen::tuple(at(Paint::cell), rc::gen::inRange(0, 4), attr),
                                  [](const std::tuple<Paint, int, std::uint8_t>& t) {
                                      Paint p = std::get<0>(t);
                                      p.contrast = Contrast(std::get<1>(t));
                                      p.against = p.contrast == Contrast::none ? 0 : std::get<2>(t);
                                      return p;
                                  });
    return rc::gen::weightedOneOf<Paint>({
        {3, sized(Paint::fill)},
        {3, sized(Paint::text)},
        {3, set_apart},
        {3, sized(Paint::move_rows)},
    });
}

// The cursor at a cell (from 1, as a frame holds it) or hidden.
rc::Gen<std::pair<int, int>> cursor() {
    return rc::gen::oneOf(rc::gen::just(std::pair<int, int>{0, 0}),
                          rc::gen::pair(rc::gen::resize(100, rc::gen::inRange(1, rows + 1)),
                                        rc::gen::resize(100, rc::gen::inRange(1, columns + 1))));
}

Frame painted(Frame f, const std::vector<Paint>& paints, std::pair<int, int> at) {
    for (const Paint& p : paints) apply(p, f);
    std::tie(f.cursor_row, f.cursor_column) = at;
    return f;
}

}  // namespace terminal_writer_model

namespace terminal_test {
void showValue(const Terminal& t, std::ostream& os) {
    os << t.term << (t.utf8 ? " UTF-8" : " without UTF-8") << (t.lacking ? std::string(" without ") + t.lacking : "");
}
}  // namespace terminal_test

namespace terminal_writer_model {

RC_GTEST_PROP(TerminalWriterModel, TheSecondFrameShowsExactlyAndCostsNoMoreThanAFullRedraw, ()) {
    using terminal_test::cursor_of;
    using terminal_test::Rendered;
    using terminal_test::through_driver;
    const terminal_test::Terminal terminal = *rc::gen::elementOf(
        std::vector<terminal_test::Terminal>(std::begin(terminal_test::terminals), std::end(terminal_test::terminals)));
    const bool newline_returns = *rc::gen::arbitrary<bool>();
    const Frame first = painted(Frame{}, *rc::gen::container<std::vector<Paint>>(paint()), *cursor());
    const Frame second = painted(first, *rc::gen::container<std::vector<Paint>>(paint()), *cursor());

    const Rendered rendered(terminal);
    RC_ASSERT(rendered.ok());
    terminal_test::EmulatedScreen screen(rows, columns);
    rt::terminal::TerminalWriter writer(rendered.caps(), newline_returns);
    writer.forget(rows, columns);
    screen.feed(through_driver(writer.update(rendered.cells(first), cursor_of(first)), newline_returns));
    RC_ASSERT(differences(screen, rendered, first) == "");
    const std::string update = writer.update(rendered.cells(second), cursor_of(second));
    screen.feed(through_driver(update, newline_returns));
    RC_ASSERT(differences(screen, rendered, second) == "");

    rt::terminal::TerminalWriter redrawing(rendered.caps(), newline_returns);
    redrawing.forget(rows, columns);
    (void)redrawing.update(rendered.cells(first), cursor_of(first));
    redrawing.forget(rows, columns);
    const std::string redraw = redrawing.update(rendered.cells(second), cursor_of(second));
    RC_ASSERT(update.size() <= redraw.size());
}

}  // namespace terminal_writer_model
