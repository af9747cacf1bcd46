#include "economical_update.h"

#include <map>
#include <optional>
#include <vector>

#include "runtime/cp437.h"

namespace bench {

namespace {

bool draws_on_blank(const Pen& p) { return p.reverse || p.underline || p.strike; }

std::string colour_parameter(const Colour& c, bool foreground) {
    const char* base = foreground ? "3" : "4";
    switch (c.kind) {
    case Colour::terminal_default: return foreground ? "39" : "49";
    case Colour::indexed:
        if (c.index < 8) return base + std::to_string(c.index);
        if (c.index < 16) return (foreground ? "9" : "10") + std::to_string(c.index - 8);
        return std::string(base) + "8;5;" + std::to_string(c.index);
    case Colour::rgb:
        return std::string(base) + "8;2;" + std::to_string(c.red) + ";" + std::to_string(c.green) + ";" +
               std::to_string(c.blue);
    }
    return {};
}

// The SGR parameters that turn pen `from` into `to`, change by change.
std::vector<std::string> changes(const Pen& from, const Pen& to) {
    std::vector<std::string> p;
    auto flag = [&](bool was, bool is, const char* on, const char* off) {
        if (was != is) p.push_back(is ? on : off);
    };
    flag(from.bold, to.bold, "1", "22");
    flag(from.italic, to.italic, "3", "23");
    if (from.underline != to.underline) p.push_back(to.underline ? "4" : "24");
    flag(from.blink, to.blink, "5", "25");
    flag(from.reverse, to.reverse, "7", "27");
    flag(from.strike, to.strike, "9", "29");
    if (from.foreground != to.foreground) p.push_back(colour_parameter(to.foreground, true));
    if (from.background != to.background) p.push_back(colour_parameter(to.background, false));
    return p;
}

std::string sgr(const std::vector<std::string>& parameters) {
    std::string s = "\x1b[";
    for (std::size_t i = 0; i < parameters.size(); ++i) s += (i ? ";" : "") + parameters[i];
    return s + "m";
}

std::string number(int n) { return std::to_string(n); }

std::string utf8(char32_t ch) {
    std::string s;
    rt::cp437::append_utf8(s, ch);
    return s;
}

class Writer {
public:
    Writer(const Screen& now, int columns) : pen_(now.pen), columns_(columns) {
        // A cursor in the last column may be waiting to wrap: only an absolute move is sure.
        if (now.cursor.column < columns - 1) cursor_ = now.cursor;
    }

    const std::string& bytes() const { return out_; }
    std::size_t size() const { return out_.size(); }
    const Pen& pen() const { return pen_; }
    void emit(std::string_view s) { out_ += s; }

    void move_to(Position p) {
        if (cursor_ && *cursor_ == p) return;
        std::string best =
            p.row == 0 && p.column == 0 ? "\x1b[H" : "\x1b[" + number(p.row + 1) + ";" + number(p.column + 1) + "H";
        auto consider = [&](std::string s) {
            if (s.size() < best.size()) best = std::move(s);
        };
        if (cursor_) {
            const Position c = *cursor_;
            const std::string column = "\x1b[" + number(p.column + 1) + "G";
            if (p.row == c.row) {
                consider(column);
                if (p.column > c.column)
                    consider(p.column - c.column == 1 ? "\x1b[C" : "\x1b[" + number(p.column - c.column) + "C");
                if (p.column < c.column) {
                    if (p.column == 0) consider("\r");
                    if (c.column - p.column == 1) consider("\b");
                    consider("\x1b[" + number(c.column - p.column) + "D");
                }
            } else {
                const int down = p.row - c.row;
                std::string vertical = "\x1b[" + number(p.row + 1) + "d";
                const std::string relative =
                    "\x1b[" + (std::abs(down) == 1 ? std::string() : number(std::abs(down))) + (down > 0 ? "B" : "A");
                if (relative.size() < vertical.size()) vertical = relative;
                if (p.column == c.column) consider(vertical);
                if (p.column == 0) consider("\r" + vertical);
            }
        }
        out_ += best;
        cursor_ = p;
    }

    // Sets the pen a cell is written with; a blank needs only its background.
    void take_pen(const Cell& cell) {
        Pen wanted = cell.pen;
        if (cell.ch == U' ' && !draws_on_blank(cell.pen)) {
            wanted = pen_;
            wanted.background = cell.pen.background;
            wanted.reverse = false;
            wanted.underline = 0;
            wanted.strike = false;
        }
        if (wanted == pen_) return;
        std::vector<std::string> delta = changes(pen_, wanted);
        std::vector<std::string> reset = changes(Pen{}, wanted);
        reset.insert(reset.begin(), "0");
        out_ += sgr(sgr(reset).size() < sgr(delta).size() ? reset : delta);
        pen_ = wanted;
    }

    // Writes n cells like `cell` from the cursor.
    void put(const Cell& cell, int n) {
        take_pen(cell);
        const std::string ch = utf8(cell.ch);
        for (int i = 0; i < n; ++i) out_ += ch;
        advance(n);
    }

    // Erases n cells from the cursor in the background of `blank`; the cursor stays.
    void erase_cells(const Cell& blank, int n) {
        take_pen(blank);
        out_ += n == 1 ? "\x1b[X" : "\x1b[" + number(n) + "X";
    }

    // Erases from the cursor to the end of the row in the background of `blank`.
    void erase_line(const Cell& blank) {
        take_pen(blank);
        out_ += "\x1b[K";
    }

    void erase_screen(const Cell& blank) {
        take_pen(blank);
        out_ += "\x1b[2J";
    }

private:
    void advance(int n) {
        if (!cursor_) return;
        cursor_->column += n;
        if (cursor_->column >= columns_) cursor_.reset();
    }

    std::string out_;
    Pen pen_;
    std::optional<Position> cursor_;
    int columns_;
};

// Whether every cell of `row` from `from` to its end looks like a blank in the writer's
// background, so that one erase of the line's tail draws them.
bool blank_tail(const Screen& after, int row, int from, const Cell& blank) {
    for (int c = from; c < after.columns; ++c)
        if (!looks_alike(after.at(row, c), blank)) return false;
    return true;
}

// Whether the cells from..to of `row` all look like a blank in the writer's background.
bool blank_run(const Screen& after, int row, int from, int to, const Cell& blank) {
    for (int c = from; c <= to; ++c)
        if (!looks_alike(after.at(row, c), blank)) return false;
    return true;
}

// Writes the cells from..to of a row (the cursor at from), runs of alike cells together;
// true when an erase finished the row.
bool write_cells(Writer& w, const Screen& after, int row, int from, int to) {
    w.move_to({row, from});  // an erase before may have left the cursor behind
    for (int c = from; c <= to;) {
        const Cell& cell = after.at(row, c);
        int end = c;
        while (end + 1 <= to && looks_alike(after.at(row, end + 1), cell)) ++end;
        if (cell.ch == U' ' && !draws_on_blank(cell.pen)) {
            Writer erase = w;
            erase.take_pen(cell);
            Cell blank{U' ', erase.pen()};
            if (blank_tail(after, row, c, blank)) {
                Writer put = w;
                put.put(cell, after.columns - c);
                erase.erase_line(cell);
                w = erase.size() < put.size() ? erase : put;
                return true;
            }
            if (blank_run(after, row, c, end, blank)) {
                Writer put = w;
                put.put(cell, end - c + 1);
                erase.erase_cells(cell, end - c + 1);
                if (end < to) erase.move_to({row, end + 1});
                if (erase.size() < put.size()) {
                    w = erase;
                    c = end + 1;
                    continue;
                }
            }
        }
        w.put(cell, end - c + 1);
        c = end + 1;
    }
    return false;
}

void write_rows(Writer& w, const Screen& shown, const Screen& after) {
    for (int r = 0; r < after.rows; ++r) {
        std::vector<std::pair<int, int>> runs;  // changed cells, first and last column
        for (int c = 0; c < after.columns; ++c) {
            if (looks_alike(shown.at(r, c), after.at(r, c))) continue;
            if (!runs.empty() && runs.back().second == c - 1) runs.back().second = c;
            else runs.push_back({c, c});
        }
        if (runs.empty()) continue;
        w.move_to({r, runs.front().first});
        for (std::size_t i = 0; i < runs.size(); ++i) {
            if (write_cells(w, after, r, runs[i].first, runs[i].second)) break;
            if (i + 1 == runs.size()) break;
            // To the next run: rewrite the unchanged cells between, or move over them.
            Writer across = w, over = w;
            const bool finished = write_cells(across, after, r, runs[i].second + 1, runs[i + 1].first - 1);
            over.move_to({r, runs[i + 1].first});
            if (finished) {
                w = across;
                break;
            }
            w = across.size() < over.size() ? across : over;
        }
    }
}

// The blank that covers most of the screen, to erase it with before the rows are written.
Cell commonest_blank(const Screen& after) {
    std::map<std::tuple<int, int, int, int, int>, std::pair<int, Cell>> counts;
    for (const Cell& c : after.cells) {
        if (c.ch != U' ' || draws_on_blank(c.pen)) continue;
        const Colour& b = c.pen.background;
        auto& entry = counts[{b.kind, b.index, b.red, b.green, b.blue}];
        entry.first += 1;
        entry.second = c;
    }
    Cell best;
    int most = -1;
    for (const auto& [key, entry] : counts)
        if (entry.first > most) {
            most = entry.first;
            best = entry.second;
        }
    return best;
}

// The modes that differ, set in one sequence and reset in another (the alternate screen
// first, as it changes what the screen holds; a cursor to show is shown at the end).
void change_modes(Writer& w, const Modes& before, const Modes& after) {
    std::vector<int> on, off;
    std::map<int, bool> all = before.private_modes;
    all.insert(after.private_modes.begin(), after.private_modes.end());
    for (const auto& [mode, ignored] : all) {
        if (after.is_set(mode) == before.is_set(mode) || (mode == 25 && after.is_set(mode))) continue;
        auto& list = after.is_set(mode) ? on : off;
        const bool screen = mode == 1049 || mode == 1047 || mode == 47;
        list.insert(screen ? list.begin() : list.end(), mode);
    }
    auto emit = [&](const std::vector<int>& modes, char final) {
        if (modes.empty()) return;
        std::string s = "\x1b[?";
        for (std::size_t i = 0; i < modes.size(); ++i) s += (i ? ";" : "") + number(modes[i]);
        w.emit(s + final);
    };
    emit(on, 'h');
    emit(off, 'l');
    if (after.application_keypad != before.application_keypad) w.emit(after.application_keypad ? "\x1b=" : "\x1b>");
}

}  // namespace

std::string economical_update(const Screen& before, const Screen& after) {
    Writer w(before, after.columns);
    Screen shown = before;
    change_modes(w, before.modes, after.modes);
    if (after.modes.alternate_screen() && !before.modes.alternate_screen())
        for (Cell& c : shown.cells) c = Cell{U' ', Pen{}};  // the alternate screen starts blank

    Writer rows = w;
    write_rows(rows, shown, after);
    // When most of the screen changes, erasing it in its commonest background first may be shorter.
    std::size_t changed = 0;
    for (std::size_t i = 0; i < after.cells.size(); ++i) changed += !looks_alike(shown.cells[i], after.cells[i]);
    if (changed * 2 > after.cells.size()) {
        Writer erased = w;
        const Cell blank = commonest_blank(after);
        erased.erase_screen(blank);
        Screen cleared = shown;
        for (Cell& c : cleared.cells) c = Cell{U' ', erased.pen()};
        write_rows(erased, cleared, after);
        if (erased.size() < rows.size()) rows = erased;
    }
    if (after.modes.cursor_visible()) {
        rows.move_to(after.cursor);
        if (!before.modes.cursor_visible()) rows.emit("\x1b[?25h");
    }
    return rows.bytes();
}

bool reproduces(std::string_view history, std::string_view update, const Screen& after) {
    EmulatedTerminal replay(after.rows, after.columns);
    replay.feed(history);
    replay.feed(update);
    const Screen shown = replay.screen();
    return shows_the_same(shown, after) && shown.modes == after.modes;
}

}  // namespace bench
