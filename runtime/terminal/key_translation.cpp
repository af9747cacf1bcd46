// Turns ncurses key codes and characters into the engine's key codes, with no state kept between
// calls. Function keys, plain characters and characters after Esc each have their own mapping, and
// an empty result means there is no engine key for the input. The macro must stand before
// curses.h, which reads it when declaring its wide-character functions.
#define NCURSES_WIDECHAR 1
#include "runtime/terminal_mapping.h"

#include <curses.h>

#include "runtime/cp437.h"
#include "runtime/keys.h"

namespace rt::terminal {

std::optional<int> translate_function_key(int k) {
    switch (k) {
    case KEY_UP: return key::up;
    case KEY_DOWN: return key::down;
    case KEY_LEFT: return key::left;
    case KEY_RIGHT: return key::right;
    case KEY_HOME:
    case KEY_A1:
    case KEY_FIND: return key::home;
    case KEY_END:
    case KEY_C1:
    case KEY_SELECT: return key::end;
    case KEY_PPAGE:
    case KEY_A3: return key::page_up;
    case KEY_NPAGE:
    case KEY_C3: return key::page_down;
    case KEY_BTAB: return key::back_tab;
    case KEY_BACKSPACE: return key::backspace;
    case KEY_IC: return key::insert;
    case KEY_DC: return key::del;
    case KEY_ENTER: return key::accept;
    default: break;
    }
    // Relies on both ranges being consecutive: KEY_F(5) becomes key::f1 + 4. F13 and above give
    // nothing.
    if (k >= KEY_F(1) && k <= KEY_F(12)) return key::f1 + (k - KEY_F(1));
    return std::nullopt;
}

std::optional<int> translate_character(unsigned int ch, bool utf8) {
    switch (ch) {
    case '\t': return key::tab;
    case '\r':
    case '\n': return key::accept;
    case 127:
    case 8: return key::backspace;
    case 3: return key::ctrl_c;
    default: break;
    }
    // The control characters with a meaning were taken by the switch, so the rest, Esc among them,
    // end here.
    if (ch < 32) return std::nullopt;
    if (ch < 127) return int(ch);
    if (!utf8) return std::nullopt;
    const int c = cp437::from_unicode(char32_t(ch));
    if (c < 128) return std::nullopt;  // only code page 437's own characters above ASCII
    return c;
}

std::optional<int> alt_key(unsigned int ch) {
    if ((ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9')) return key::alt_base + int(ch);
    // Capitals fold to small letters, so Alt+Q and Alt+q give the same code: 'A' (65) becomes
    // alt_base + 97.
    if (ch >= 'A' && ch <= 'Z') return key::alt_base + int(ch - 'A' + 'a');
    return std::nullopt;
}

}  // namespace rt::terminal
