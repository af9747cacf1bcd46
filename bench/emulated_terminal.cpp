/*
 * Plays bytes on libvterm and turns its state into plain Screen values that can be compared. Bytes
 * take two paths: libvterm draws the cells, the cursor and the pen, while follow_modes scans the
 * same bytes for mode settings. screen() joins both into one snapshot, which later feeds do not
 * change. The comparisons work on such snapshots and judge by looks and by effective modes, not by
 * how a state was reached.
 */
#include "emulated_terminal.h"

#include <vterm.h>

#include <algorithm>

namespace bench {

namespace {

Colour colour_of(const VTermColor& c, bool is_default) {
    // The fields that the kind does not use stay zero, because Colour compares all its fields: a
    // leftover index in a default colour would make two equal colours differ.
    Colour out;
    if (is_default) return out;
    if (VTERM_COLOR_IS_INDEXED(&c)) {
        out.kind = Colour::indexed;
        out.index = c.indexed.idx;
    } else {
        out.kind = Colour::rgb;
        out.red = c.rgb.red;
        out.green = c.rgb.green;
        out.blue = c.rgb.blue;
    }
    return out;
}

Colour foreground_of(const VTermColor& c) { return colour_of(c, VTERM_COLOR_IS_DEFAULT_FG(&c)); }
Colour background_of(const VTermColor& c) { return colour_of(c, VTERM_COLOR_IS_DEFAULT_BG(&c)); }

// Bold, italic and blink are left out: on a blank they have no glyph to change.
bool draws_on_blank(const Pen& p) { return p.reverse || p.underline || p.strike; }

}  // namespace

bool looks_alike(const Cell& a, const Cell& b) {
    if (a.ch != b.ch) return false;
    // A plain blank in red on blue looks like one in white on blue. As soon as either blank is
    // reversed, underlined or struck, its foreground can show, and the whole pens are compared.
    if (a.ch == U' ' && !draws_on_blank(a.pen) && !draws_on_blank(b.pen)) return a.pen.background == b.pen.background;
    return a.pen == b.pen;
}

bool Modes::is_set(int mode) const {
    auto it = private_modes.find(mode);
    if (it != private_modes.end()) return it->second;
    // A mode that was never set gets its starting value here, so a map without 25 and a map with
    // 25 set to true mean the same.
    return mode == 7 || mode == 25;  // autowrap and a visible cursor are on from the start
}

bool operator==(const Modes& a, const Modes& b) {
    if (a.application_keypad != b.application_keypad) return false;
    // Goes through the keys of both maps, since a mode may be recorded on one side only. Comparing
    // the maps directly would call a screen that was sent ESC [ ? 25 h different from an untouched
    // one.
    for (const auto* m : {&a.private_modes, &b.private_modes})
        for (const auto& [mode, on] : *m)
            if (a.is_set(mode) != b.is_set(mode)) return false;
    return true;
}

bool shows_the_same(const Screen& a, const Screen& b) {
    // The sizes come first: std::equal is given no end for b and reads as many of its cells as a
    // has.
    return a.rows == b.rows && a.columns == b.columns &&
           std::equal(a.cells.begin(), a.cells.end(), b.cells.begin(), looks_alike);
}

EmulatedTerminal::EmulatedTerminal(int rows, int columns) : rows_(rows), columns_(columns) {
    vt_ = vterm_new(rows, columns);
    vterm_set_utf8(vt_, 1);
    screen_ = vterm_obtain_screen(vt_);
    // The alternate screen is enabled before the reset, so that a program's switch to it has a
    // buffer of its own to draw in.
    vterm_screen_enable_altscreen(screen_, 1);
    vterm_screen_reset(screen_, 1);
}

// This also frees screen_, which belongs to the VTerm.
EmulatedTerminal::~EmulatedTerminal() { vterm_free(vt_); }

void EmulatedTerminal::feed(std::string_view bytes) {
    if (bytes.empty()) return;
    vterm_input_write(vt_, bytes.data(), bytes.size());
    follow_modes(bytes);
}

void EmulatedTerminal::follow_modes(std::string_view bytes) {
    // parse_ and sequence_ outlive the call, so a sequence split between two feeds is still
    // recognised whole.
    for (char ch : bytes) {
        switch (parse_) {
        case Parse::text:
            if (ch == '\x1b') parse_ = Parse::escape;
            break;
        case Parse::escape:
            parse_ = Parse::text;
            if (ch == '[') {
                parse_ = Parse::control;
                sequence_.clear();
            } else if (ch == '=' || ch == '>') {
                modes_.application_keypad = ch == '=';
            } else if (ch == '\x1b') {
                parse_ = Parse::escape;
            }
            break;
        case Parse::control:
            if (ch >= 0x40 && ch <= 0x7e) {  // the final byte
                parse_ = Parse::text;
                // Only sequences such as ESC [ ? 1049 ; 25 h count, the final h setting and l
                // resetting. Here sequence_ is "?1049;25": the digits build 1049, the semicolon
                // stores it and starts again from 0, and the step one past the end stores 25.
                if ((ch == 'h' || ch == 'l') && !sequence_.empty() && sequence_[0] == '?') {
                    int mode = 0;
                    for (std::size_t i = 1; i <= sequence_.size(); ++i) {
                        if (i == sequence_.size() || sequence_[i] == ';') {
                            modes_.private_modes[mode] = ch == 'h';
                            mode = 0;
                        } else if (sequence_[i] >= '0' && sequence_[i] <= '9') {
                            mode = mode * 10 + (sequence_[i] - '0');
                        } else {
                            break;  // not a mode setting
                        }
                    }
                }
            } else if (ch == '\x1b') {
                // An ESC inside an unfinished sequence abandons it and starts a new one.
                parse_ = Parse::escape;
            } else {
                sequence_ += ch;
            }
            break;
        }
    }
}

Screen EmulatedTerminal::screen() const {
    Screen s;
    s.rows = rows_;
    s.columns = columns_;
    s.cells.resize(std::size_t(rows_ * columns_));
    for (int r = 0; r < rows_; ++r)
        for (int c = 0; c < columns_; ++c) {
            VTermScreenCell vc{};
            vterm_screen_get_cell(screen_, VTermPos{r, c}, &vc);
            Cell& cell = s.cells[std::size_t(r * columns_ + c)];
            // libvterm gives 0 for a cell without a character. Of a character with combining marks
            // only the first code point is kept.
            cell.ch = vc.chars[0] == 0 ? U' ' : char32_t(vc.chars[0]);
            cell.pen.foreground = foreground_of(vc.fg);
            cell.pen.background = background_of(vc.bg);
            cell.pen.bold = vc.attrs.bold;
            cell.pen.italic = vc.attrs.italic;
            cell.pen.blink = vc.attrs.blink;
            cell.pen.reverse = vc.attrs.reverse;
            cell.pen.strike = vc.attrs.strike;
            cell.pen.underline = std::uint8_t(vc.attrs.underline);
        }
    VTermState* state = vterm_obtain_state(vt_);
    VTermPos cursor{};
    vterm_state_get_cursorpos(state, &cursor);
    s.cursor = {cursor.row, cursor.col};
    s.modes = modes_;
    // Reads one attribute of the current pen from the state layer; the cells above carry only the
    // pens they were drawn with.
    auto attr = [&](VTermAttr a) {
        VTermValue v{};
        vterm_state_get_penattr(state, a, &v);
        return v;
    };
    s.pen.foreground = foreground_of(attr(VTERM_ATTR_FOREGROUND).color);
    s.pen.background = background_of(attr(VTERM_ATTR_BACKGROUND).color);
    s.pen.bold = attr(VTERM_ATTR_BOLD).boolean;
    s.pen.italic = attr(VTERM_ATTR_ITALIC).boolean;
    s.pen.blink = attr(VTERM_ATTR_BLINK).boolean;
    s.pen.reverse = attr(VTERM_ATTR_REVERSE).boolean;
    s.pen.strike = attr(VTERM_ATTR_STRIKE).boolean;
    s.pen.underline = std::uint8_t(attr(VTERM_ATTR_UNDERLINE).number);
    return s;
}

}  // namespace bench
