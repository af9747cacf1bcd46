// The writer keeps what the terminal shows (as far as it knows: a cell of size 0, a
// cursor place of -1 or a rendition left empty are not known) and writes the least it
// can find to change that into the next screenful:
//  - each row from its first changed cell, moving the cursor the cheapest way and
//    writing through a stretch of unchanged cells where that is cheaper than moving;
//  - a run of blanks erased (ech, or el to the end of the line) where they are what the
//    erase leaves behind; any other run is written out. The repeat capability (rep) is
//    never used: tmux repeats only a one-byte character, GNU screen ignores it, and
//    terminfo cannot tell such a terminal from one that does it right;
//  - lines that moved up or down together scrolled in a scroll region (csr with ind or
//    ri) or by deleting and inserting lines, when that comes out shorter than drawing them;
//  - after a forget, the screen cleared in the rendition of most of its blanks; and so
//    for any update where that comes out shorter than changing what is shown.
// An erase leaves blanks in the current colours (when the terminal erases in colour at
// all, bce), so it is used only where the cell should be a blank in exactly those
// colours and no attribute is on.
#include "runtime/terminal_writer.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "cursor_motion.h"
#include "pen_change.h"
#include "terminal_sequences.h"

namespace rt::terminal {
namespace {

constexpr std::size_t unaffordable = std::size_t(1) << 30;

TerminalCell unknown_cell() {
    TerminalCell c;
    c.size = 0;
    c.text = {0, 0, 0, 0};
    return c;
}

TerminalCell blank_in(const Pen& pen) {
    TerminalCell c;
    c.pen = pen;
    return c;
}

// std::fill by bytes: GCC builds a cell passed to std::fill afresh on every step.
void fill_cells(std::vector<TerminalCell>::iterator from, std::vector<TerminalCell>::iterator to,
                const TerminalCell& value) {
    unsigned char bytes[sizeof(TerminalCell)];
    std::memcpy(bytes, &value, sizeof bytes);
    for (; from != to; ++from) std::memcpy(static_cast<void*>(&*from), bytes, sizeof bytes);
}

// What the terminal shows, as far as the writer knows.
struct Shown {
    int rows = 0, columns = 0;
    std::vector<TerminalCell> cells;
    std::optional<Pen> pen;        // the rendition; its line_set is that of the set last chosen
    std::optional<bool> line_set;  // the alternate character set is on
    int row = -1, column = -1;     // the cursor
    std::optional<bool> cursor_shown;

    TerminalCell& at(int r, int c) { return cells[std::size_t(r * columns + c)]; }
};

struct Shift {
    int top = 0, bottom = 0;  // the rows that move, as a scroll region
    int by = 0;               // > 0: up by that many rows; < 0: down
};

// The bytes a redraw of `cells` takes at least: after clearing, every cell that is no
// blank is written out, since no run is repeated (but for the last cell of the screen,
// which a terminal that wraps at once never gets).
std::size_t least_redraw(std::span<const TerminalCell> cells) {
    std::size_t least = 0;
    for (std::size_t i = 0; i + 1 < cells.size(); ++i)
        if (!cells[i].blank()) least += cells[i].size;
    return least;
}

}  // namespace

struct TerminalWriter::Impl {
    Sequences seq;
    bool newline_returns;
    Shown shown;
    bool known = false;  // false: the next update clears the screen

    Impl(const Capabilities& caps, bool returns) : seq(caps), newline_returns(returns) {}
    const Capabilities& caps() const { return seq.caps(); }

    // --- cursor, rendition, characters, each on a Shown and an output ---

    void move(Shown& s, std::string& out, int row, int column) {
        if (s.row == row && s.column == column) return;
        append_motion(seq, out, cheapest_motion(seq, s.row, s.column, row, column, newline_returns));
        s.row = row;
        s.column = column;
    }

    std::size_t motion_cost(const Shown& s, int row, int column) {
        if (s.row == row && s.column == column) return 0;
        return cheapest_motion(seq, s.row, s.column, row, column, newline_returns).size;
    }

    // blank: for a blank, which looks the same in either character set, the set stays.
    void set_pen(Shown& s, std::string& out, const Pen& pen, bool blank = false) {
        PenChange change = pen_change(seq, s.pen, pen);
        if (!change.bytes.empty()) {
            out += change.bytes;
            if (change.leaves_line_set) s.line_set = false;
        }
        s.pen = pen;
        if (blank && s.line_set.has_value()) {
            s.pen->line_set = *s.line_set;
            return;
        }
        if (s.line_set != pen.line_set) {
            const std::string& switch_to = pen.line_set ? caps().smacs : caps().rmacs;
            if (!switch_to.empty() || !pen.line_set) {
                out += switch_to;
                s.line_set = pen.line_set;
            }
        }
    }

    // A cell on which writing would scroll the screen: the last one, on a terminal that
    // wraps at once after the last column. It is never written.
    bool unwritable(const Shown& s, int row, int column) const {
        return caps().am && !caps().xenl && row == s.rows - 1 && column == s.columns - 1;
    }

    // Writes a cell at the cursor in the pen set for it; the cursor moves on.
    void put(Shown& s, std::string& out, const TerminalCell& cell) {
        out += cell.bytes();
        s.at(s.row, s.column) = cell;
        advance(s, 1);
    }

    void advance(Shown& s, int n) {
        s.column += n;
        if (s.column < s.columns) return;
        // In the last column: the cursor waits there for a character (xenl), has gone on
        // to the next line (am), or stays. Where exactly is not relied on.
        s.column = -1;
        if (caps().am && !caps().xenl) s.row = -1;
    }

    // What erasing leaves in the current rendition, if erasing may stand for `cell`.
    bool erases_to(const Shown& s, const TerminalCell& cell) const {
        if (!cell.blank() || !cell.pen.plain()) return false;
        if (!caps().bce && cell.pen != Pen{}) return false;
        if (!s.pen) return false;
        Pen now = *s.pen;
        now.line_set = false;  // erasing is the same in either character set
        return now == cell.pen;
    }

    // --- one row ---

    // Writes the changed cells of row r.
    void draw_row(Shown& s, std::string& out, const TerminalCell* want, int r) {
        for (int c = next_change(s, want, r, 0); c >= 0; c = next_change(s, want, r, c)) {
            move(s, out, r, c);
            c = draw_from(s, out, want, r, c);
        }
    }

    int next_change(Shown& s, const TerminalCell* want, int r, int c) {
        while (c < s.columns && (want[c] == s.at(r, c) || unwritable(s, r, c))) ++c;
        return c < s.columns ? c : -1;
    }

    // Writes from the cursor at (r, c) on while that is cheaper than moving; returns the
    // column after the last cell written.
    int draw_from(Shown& s, std::string& out, const TerminalCell* want, int r, int c) {
        const int columns = s.columns;
        while (c < columns && !unwritable(s, r, c)) {
            const TerminalCell& cell = want[c];
            int run = 1;
            while (c + run < columns && want[c + run] == cell && !unwritable(s, r, c + run)) ++run;
            // Of the run, up to its last cell that changes.
            int n = run;
            while (n > 1 && want[c + n - 1] == s.at(r, c + n - 1)) --n;
            set_pen(s, out, cell.pen, cell.blank());

            const std::size_t written = std::size_t(n) * cell.size;
            // A blank to the end of the line: erased there.
            if (c + run == columns && !caps().el.empty() && erases_to(s, cell) && caps().el.size() <= written) {
                out += caps().el;
                for (int i = c; i < columns; ++i) s.at(r, i) = cell;
                return columns;
            }
            const int next = next_change(s, want, r, c + n);
            std::size_t erased = unaffordable;
            if (erases_to(s, cell) && seq.ech.available()) {
                erased = seq.ech.size(n);
                // Erasing leaves the cursor where it was; what follows may need it moved on.
                if (next >= 0 && erased < written) erased += motion_cost(s, r, c + n);
            }
            if (erased < written) {
                seq.ech.append(out, n);
                for (int i = c; i < c + n; ++i) s.at(r, i) = cell;
                if (next < 0) return c + n;
                move(s, out, r, c + n);
            } else {
                for (int i = 0; i < n; ++i) put(s, out, cell);
            }
            c += n;
            if (next < 0 || s.column != c) return c;
            // Cells already right until the next change: written again when that costs less
            // than moving past them (they must need no change of rendition).
            if (next > c) {
                std::size_t through = 0;
                for (int i = c; i < next && through < unaffordable; ++i)
                    through = want[i].pen == *s.pen ? through + want[i].size : unaffordable;
                // A motion takes a byte at least and an absolute move at most.
                if (through > 1 && (through > seq.cup.size(r, next) || through > motion_cost(s, r, next))) return c;
                for (int i = c; i < next; ++i) put(s, out, want[i]);
                c = next;
            }
        }
        return c;
    }

    // --- scrolling ---

    static bool same_row(const TerminalCell* a, const TerminalCell* b, int columns) {
        return std::equal(a, a + columns, b);
    }

    // A row's cells folded into one number (FNV-1a), so that rows are told apart at once.
    static std::uint64_t row_hash(const TerminalCell* cells, int columns) {
        std::uint64_t h = 14695981039346656037ull;
        auto mix = [&h](std::uint64_t v) { h = (h ^ v) * 1099511628211ull; };
        for (int c = 0; c < columns; ++c) {
            const TerminalCell& cell = cells[c];
            const Pen& p = cell.pen;
            mix(std::bit_cast<std::uint32_t>(cell.text) ^ (std::uint64_t(cell.size) << 32));
            mix(std::uint64_t(std::uint16_t(p.foreground)) | std::uint64_t(std::uint16_t(p.background)) << 16 |
                std::uint64_t(p.bold) << 32 | std::uint64_t(p.dim) << 33 | std::uint64_t(p.reverse) << 34 |
                std::uint64_t(p.underline) << 35 | std::uint64_t(p.line_set) << 36);
        }
        return h;
    }

    // The rows that moved together: for each distance, the longest stretch of rows that
    // shows what stood that far below (or above) and has changed; the one with the most rows.
    std::optional<Shift> find_shift(Shown& s, std::span<const TerminalCell> want) {
        const int rows = s.rows, columns = s.columns;
        auto wanted = [&](int r) { return want.data() + std::size_t(r) * std::size_t(columns); };
        auto had = [&](int r) { return s.cells.data() + std::size_t(r) * std::size_t(columns); };
        std::vector<std::uint64_t> wanted_hash(std::size_t(rows), 0), had_hash(std::size_t(rows), 0);
        for (int r = 0; r < rows; ++r) {
            wanted_hash[std::size_t(r)] = row_hash(wanted(r), columns);
            had_hash[std::size_t(r)] = row_hash(had(r), columns);
        }
        auto same = [&](int r, int from) {
            return wanted_hash[std::size_t(r)] == had_hash[std::size_t(from)] &&
                   same_row(wanted(r), had(from), columns);
        };
        std::vector<bool> changed(std::size_t(rows), false);
        for (int r = 0; r < rows; ++r) changed[std::size_t(r)] = !same(r, r);
        std::optional<Shift> best;
        int best_rows = 0;
        for (int by = 1; by < rows; ++by)
            for (int direction : {1, -1}) {
                const int d = by * direction;
                int run = 0, useful = 0;
                for (int r = 0; r <= rows; ++r) {
                    const int from = r + d;
                    const bool matches = r < rows && from >= 0 && from < rows && same(r, from);
                    if (matches) {
                        ++run;
                        if (changed[std::size_t(r)]) ++useful;
                        continue;
                    }
                    if (run > 0 && useful > best_rows) {
                        best_rows = useful;
                        const int first = r - run, last = r - 1;  // rows that get what stood at row + d
                        best = d > 0 ? Shift{first, last + d, d} : Shift{first + d, last, d};
                    }
                    run = useful = 0;
                }
            }
        return best;
    }

    // Scrolls the rows of `shift` on the terminal; false (nothing written) when it cannot.
    bool scroll(Shown& s, std::string& out, const Shift& shift, std::span<const TerminalCell> want) {
        const Capabilities& c = caps();
        const int n = std::abs(shift.by);
        const bool up = shift.by > 0;
        const bool whole = shift.top == 0 && shift.bottom == s.rows - 1;
        const bool by_region = (seq.csr.available() || whole) && !(up ? c.ind : c.ri).empty();
        const bool by_lines = (!c.il1.empty() || seq.il.available()) && (!c.dl1.empty() || seq.dl.available());
        if (!by_region && !by_lines) return false;

        // The lines that come in are blanks of the current colours, no attribute on (and
        // where the terminal erases without colour, no colour either): of the colours most
        // of the blanks on those lines are to have.
        const int first_new = up ? shift.bottom - n + 1 : shift.top;
        const std::size_t from = std::size_t(first_new) * std::size_t(s.columns);
        Pen pen = c.bce ? most_common_blank(want.subspan(from, std::size_t(n) * std::size_t(s.columns))) : Pen{};
        pen.line_set = s.line_set.value_or(false);
        set_pen(s, out, pen);
        pen.line_set = false;
        const TerminalCell blank = blank_in(pen);

        if (by_region) {
            if (!whole) seq.csr.append(out, shift.top, shift.bottom);
            s.row = s.column = -1;  // setting the region homes the cursor on some terminals
            move(s, out, up ? shift.bottom : shift.top, 0);
            for (int i = 0; i < n; ++i) out += up ? c.ind : c.ri;
            if (!whole) {
                seq.csr.append(out, 0, s.rows - 1);
                s.row = s.column = -1;
            }
        } else {
            auto delete_lines = [&](int at) {
                move(s, out, at, 0);
                if (seq.dl.available() && (n > 1 || c.dl1.empty())) seq.dl.append(out, n);
                else
                    for (int i = 0; i < n; ++i) out += c.dl1;
            };
            auto insert_lines = [&](int at) {
                move(s, out, at, 0);
                if (seq.il.available() && (n > 1 || c.il1.empty())) seq.il.append(out, n);
                else
                    for (int i = 0; i < n; ++i) out += c.il1;
            };
            if (up) {
                delete_lines(shift.top);
                if (shift.bottom < s.rows - 1) insert_lines(shift.bottom - n + 1);
            } else {
                if (shift.bottom < s.rows - 1) delete_lines(shift.bottom - n + 1);
                insert_lines(shift.top);
            }
        }

        const int columns = s.columns;
        auto row_at = [&](int r) { return s.cells.begin() + std::ptrdiff_t(r) * columns; };
        if (up) {
            std::copy(row_at(shift.top + n), row_at(shift.bottom + 1), row_at(shift.top));
            fill_cells(row_at(shift.bottom - n + 1), row_at(shift.bottom + 1), blank);
        } else {
            std::copy_backward(row_at(shift.top), row_at(shift.bottom - n + 1), row_at(shift.bottom + 1));
            fill_cells(row_at(shift.top), row_at(shift.top + n), blank);
        }
        return true;
    }

    // The rendition most of the blanks in `cells` are in that erasing can give them.
    Pen most_common_blank(std::span<const TerminalCell> cells) const {
        // A screen has a handful of renditions: counted in a short list.
        std::vector<std::pair<Pen, int>> blanks;
        std::size_t last = 0;  // neighbours mostly share their rendition
        for (const TerminalCell& cell : cells) {
            if (!cell.blank() || !cell.pen.plain()) continue;
            if (last < blanks.size() && blanks[last].first == cell.pen) {
                ++blanks[last].second;
                continue;
            }
            auto it = std::find_if(blanks.begin(), blanks.end(), [&](const auto& b) { return b.first == cell.pen; });
            if (it == blanks.end()) it = blanks.emplace(blanks.end(), cell.pen, 0);
            ++it->second;
            last = std::size_t(it - blanks.begin());
        }
        Pen most;
        int count = 0;
        for (const auto& [pen, n] : blanks)
            if (n > count) {
                count = n;
                most = pen;
            }
        return most;
    }

    // --- whole screens ---

    void draw(Shown& s, std::string& out, std::span<const TerminalCell> want) {
        for (int r = 0; r < s.rows; ++r) draw_row(s, out, want.data() + std::size_t(r) * std::size_t(s.columns), r);
    }

    // After a forget: the rendition, line set and scroll region put in a known state, and
    // the screen cleared in the rendition of most of the blanks to come.
    void clear(Shown& s, std::string& out, std::span<const TerminalCell> want) {
        const Capabilities& c = caps();
        out += c.sgr0;
        s.pen = Pen{};
        if (!seq.sgr0_ends_line_set()) out += c.rmacs;
        s.line_set = false;
        out += c.enacs;
        seq.csr.append(out, 0, s.rows - 1);
        s.row = s.column = -1;
        if (c.clear.empty()) {
            fill_cells(s.cells.begin(), s.cells.end(), unknown_cell());
            return;
        }

        const Pen fill = c.bce ? most_common_blank(want) : Pen{};
        set_pen(s, out, fill);
        out += c.clear;
        fill_cells(s.cells.begin(), s.cells.end(), blank_in(fill));
        s.row = s.column = 0;
    }

    void place_cursor(Shown& s, std::string& out, std::optional<CursorPosition> cursor) {
        if (cursor && cursor->row >= 0 && cursor->row < s.rows && cursor->column >= 0 && cursor->column < s.columns) {
            move(s, out, cursor->row, cursor->column);
            if (s.cursor_shown != true) out += caps().cnorm;
            s.cursor_shown = true;
        } else {
            if (s.cursor_shown != false) out += caps().civis;
            s.cursor_shown = false;
        }
    }
};

TerminalWriter::TerminalWriter(const Capabilities& caps, bool newline_returns)
    : impl_(std::make_unique<Impl>(caps, newline_returns)) {}

TerminalWriter::~TerminalWriter() = default;

void TerminalWriter::forget(int rows, int columns) {
    Shown& s = impl_->shown;
    s.rows = std::max(0, rows);
    s.columns = std::max(0, columns);
    s.cells.resize(std::size_t(s.rows) * std::size_t(s.columns));  // what they hold is settled when cleared
    s.pen.reset();
    s.line_set.reset();
    s.row = s.column = -1;
    s.cursor_shown.reset();  // set again by whatever went on meanwhile (ncurses after a stop)
    impl_->known = false;
}

std::string TerminalWriter::update(std::span<const TerminalCell> cells, std::optional<CursorPosition> cursor) {
    Impl& w = *impl_;
    std::string out;
    if (cells.size() != w.shown.cells.size()) return out;
    if (!w.known) {
        w.clear(w.shown, out, cells);
        w.known = true;
        w.draw(w.shown, out, cells);
    } else {
        Shown drawn = w.shown;
        std::string plain;
        w.draw(drawn, plain, cells);
        if (const std::optional<Shift> shift = w.find_shift(w.shown, cells)) {
            Shown scrolled = w.shown;
            std::string by_scrolling;
            if (w.scroll(scrolled, by_scrolling, *shift, cells)) {
                w.draw(scrolled, by_scrolling, cells);
                if (by_scrolling.size() < plain.size()) {
                    drawn = std::move(scrolled);
                    plain = std::move(by_scrolling);
                }
            }
        }
        // Clearing and drawing everything can come out shorter still: tried where the
        // change is longer than the least that a redraw needs.
        if (plain.size() > least_redraw(cells)) {
            Shown redrawn = w.shown;
            redrawn.pen.reset();
            redrawn.line_set.reset();
            redrawn.row = redrawn.column = -1;
            std::string redraw;
            w.clear(redrawn, redraw, cells);
            w.draw(redrawn, redraw, cells);
            if (redraw.size() < plain.size()) {
                drawn = std::move(redrawn);
                plain = std::move(redraw);
            }
        }
        w.shown = std::move(drawn);
        out += plain;
    }
    w.place_cursor(w.shown, out, cursor);
    return out;
}

std::string TerminalWriter::finish() {
    Impl& w = *impl_;
    std::string out = w.caps().sgr0;
    if (w.shown.line_set != false && !w.seq.sgr0_ends_line_set()) out += w.caps().rmacs;
    out += w.caps().cnorm;
    w.shown.pen = Pen{};
    w.shown.line_set = false;
    w.shown.cursor_shown = true;
    return out;
}

}  // namespace rt::terminal
