/*
 * Turns display cells into the bytes and pen a terminal should show. rendering_for does the slow
 * part once: it settles colours, encoding and line drawing set from the capabilities, then
 * tabulates the 256 character codes and, on a colour terminal, the 256 attribute bytes.
 * terminal_cell then needs only two lookups for a colour cell. Without colours the pen also
 * depends on the cell's contrast fields, so monochrome::rendition is asked for each cell and only
 * the character comes from the table.
 */
#include "runtime/terminal_cells.h"

#include <algorithm>
#include <string>

#include "runtime/cp437.h"
#include "runtime/monochrome.h"
#include "runtime/terminal_mapping.h"

namespace rt::terminal {
namespace {

// The VT100 line drawing letter that stands for a code page 437 line or block character
// (double lines and their joints as single ones); 0 for the rest.
char line_letter(std::uint8_t c) {
    switch (c) {
    case 0xB3:
    case 0xBA: return 'x';
    case 0xC4:
    case 0xCD: return 'q';
    case 0xDA:
    case 0xC9:
    case 0xD5:
    case 0xD6: return 'l';
    case 0xBF:
    case 0xBB:
    case 0xB7:
    case 0xB8: return 'k';
    case 0xC0:
    case 0xC8:
    case 0xD3:
    case 0xD4: return 'm';
    case 0xD9:
    case 0xBC:
    case 0xBD:
    case 0xBE: return 'j';
    case 0xC3:
    case 0xCC:
    case 0xC6:
    case 0xC7: return 't';
    case 0xB4:
    case 0xB9:
    case 0xB5:
    case 0xB6: return 'u';
    case 0xC2:
    case 0xCB:
    case 0xD1:
    case 0xD2: return 'w';
    case 0xC1:
    case 0xCA:
    case 0xCF:
    case 0xD0: return 'v';
    case 0xC5:
    case 0xCE:
    case 0xD7:
    case 0xD8: return 'n';
    // The full block and the four half blocks share one letter, so their difference is lost
    // outside UTF-8.
    case 0xDB:
    case 0xDC:
    case 0xDD:
    case 0xDE:
    case 0xDF: return '0';
    case 0xB0: return 'h';
    case 0xB1:
    case 0xB2: return 'a';
    case 0xFE:
    case 0xF9:
    case 0xFA:
    case 0x07: return '~';
    case 0xF8: return 'f';
    case 0xF1: return 'g';
    case 0x18: return '-';
    case 0x19: return '.';
    case 0x1A: return '+';
    case 0x1B: return ',';
    default: return 0;
    }
}

// What a terminal without the letter in its alternate set shows instead (as ncurses does).
char ascii_stand_in(char letter) {
    switch (letter) {
    case 'x': return '|';
    case 'q': return '-';
    case 'f': return '\'';
    case 'a': return ':';
    case '~': return 'o';
    case ',': return '<';
    case '+': return '>';
    case '.': return 'v';
    case '-': return '^';
    case 'g':
    case 'h':
    case '0': return '#';
    // Corners, tees and the crossing (j k l m n t u v w) all end here.
    default: return '+';
    }
}

TerminalCell character(char c, Pen pen) {
    TerminalCell cell;
    cell.text = {c, 0, 0, 0};
    cell.size = 1;
    cell.pen = pen;
    return cell;
}

// The character as the terminal shows it; its pen says only whether it is from the line set.
TerminalCell character_cell(std::uint8_t ch, const Rendering& rendering) {
    if (rendering.utf8) {
        std::string utf8;
        cp437::append_utf8(utf8, cp437::to_unicode(ch));
        TerminalCell out;
        // Cut to the room in text, so the copy below cannot run past the array.
        out.size = std::uint8_t(std::min<std::size_t>(utf8.size(), out.text.size()));
        for (std::size_t i = 0; i < out.size; ++i) out.text[i] = utf8[i];
        return out;
    }
    if (ch >= 0x20 && ch < 0x7F) return character(char(ch), Pen{});
    // Code 0 shows as a blank; without this line it would reach the '?' at the end.
    if (ch == 0) return character(' ', Pen{});
    if (const char letter = line_letter(ch)) {
        // A zero entry means the terminal did not list the letter. Code 0xBA gives 'x': with acsc
        // "xx" it is sent as 'x' in the line set, without that pair as '|'.
        if (const char c = rendering.line_set[std::size_t(letter)]) {
            Pen pen;
            pen.line_set = true;
            return character(c, pen);
        }
        return character(ascii_stand_in(letter), Pen{});
    }
    return character('?', Pen{});
}

}  // namespace

Rendering rendering_for(const Capabilities& caps, bool utf8) {
    Rendering r;
    // Foreground and background setters must come as a pair of one family; setaf with only setb
    // does not count, and the terminal is then treated as monochrome.
    const bool sets_colours =
        (!caps.setaf.empty() && !caps.setab.empty()) || (!caps.setf.empty() && !caps.setb.empty());
    r.colours = caps.colours >= 8 && sets_colours ? caps.colours : 0;
    r.dim = !caps.dim.empty();
    r.utf8 = utf8;
    if (!caps.smacs.empty() && !caps.rmacs.empty())
        for (std::size_t i = 0; i + 1 < caps.acsc.size(); i += 2) {
            // Unsigned, so that a byte above 127 cannot turn into a huge index through sign
            // extension.
            const auto letter = static_cast<unsigned char>(caps.acsc[i]);
            if (letter < r.line_set.size()) r.line_set[letter] = caps.acsc[i + 1];
        }
    // Must follow the filling of line_set and utf8, which character_cell reads. The index serves
    // first as a character code, then as an attribute byte.
    for (int i = 0; i < 256; ++i) {
        r.characters[std::size_t(i)] = character_cell(std::uint8_t(i), r);
        if (r.colours >= 8) {
            const TerminalColour tc = map_attribute(std::uint8_t(i), r.colours);
            Pen& pen = r.colour_pens[std::size_t(i)];
            pen.foreground = tc.foreground;
            pen.background = tc.background;
            pen.bold = tc.bold;
        }
    }
    return r;
}

TerminalCell terminal_cell(const display::Cell& cell, const Rendering& rendering) {
    if (rendering.colours >= 8) {
        TerminalCell out = rendering.characters[cell.ch];
        // line_set belongs to the character and the colours to the attribute, so it is saved
        // before the colour pen overwrites the whole pen.
        const bool line_set = out.pen.line_set;
        out.pen = rendering.colour_pens[cell.attr];
        out.pen.line_set = line_set;
        return out;
    }
    const monochrome::Rendition m = monochrome::rendition(cell.attr, cell.contrast, cell.against, rendering.dim);
    // Invisible text is drawn as a space, so the character itself never reaches the terminal.
    TerminalCell out = rendering.characters[m.invisible ? std::uint8_t(' ') : cell.ch];
    // Set field by field, so that the table's line_set survives.
    out.pen.reverse = m.reverse;
    out.pen.bold = m.bold;
    out.pen.underline = m.underline;
    out.pen.dim = m.dim;
    return out;
}

}  // namespace rt::terminal
