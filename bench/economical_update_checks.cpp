/*
 * Runs a table of small terminal scenarios through the emulator and compares the computed update
 * with a known byte string. Each scenario's history and change go into one terminal, with a screen
 * taken after each, and the two screens are what the update is computed from. A scenario holds
 * only if the bytes match exactly and, played after the history on a fresh emulator, also show the
 * final screen.
 */
#include "economical_update_checks.h"

#include <string>
#include <string_view>

#include "economical_update.h"

namespace bench {

namespace {

struct Case {
    const char* behaviour;
    std::string_view history;   // what made the screen before
    std::string_view change;    // what a program sent to change it
    // Compared byte for byte, so an equally short but different sequence fails too. In the
    // short-gap case the one blank costs 1 byte, where a cursor move such as ESC [ C costs 3.
    std::string_view expected;  // the economical update of that change
};

// clang-format off
const Case cases[] = {
    {"one character is a move and the character",
     "", "\x1b[5;10HX", "\x1b[5;10HX"},
    {"a run of equal characters is written out, never repeated",
     "", "\x1b[3;1H==============================", "\x1b[3d=============================="},
    {"a run of blanks inside a row is erased",
     "\x1b[?25lxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx", "\x1b[1;5H            ", "\x1b[5G\x1b[12X"},
    {"colours change in one combined SGR",
     "", "\x1b[38;5;231m\x1b[48;5;19mA", "\x1b[38;5;231;48;5;19mA"},
    {"a blank needs its background only",
     "\x1b[38;5;231;48;5;19mA\x1b[H", "\x1b[38;5;16m\x1b[48;5;19m ", " "},
    {"the blank tail of a row is erased",
     "\x1b[?25lx\x1b[79b\x1b[H", "\x1b[H                                                                                ", "\x1b[K"},
    {"a short gap is rewritten rather than moved over",
     "", "\x1b[HA\x1b[1;3HB", "A B"},
    {"a long gap is moved over",
     "", "\x1b[HA\x1b[1;30HB", "A\x1b[30GB"},
    {"the alternate screen and the hidden cursor are modes",
     "", "\x1b[?1049h\x1b[?25l", "\x1b[?1049h\x1b[?25l"},
};
// clang-format on

std::string visible(std::string_view bytes) {
    // Escape bytes become the two characters \e, so that a printed message shows the sequences and
    // the reader's terminal does not carry them out.
    std::string out;
    for (char c : bytes) out += c == '\x1b' ? std::string("\\e") : std::string(1, c);
    return out;
}

}  // namespace

bool economical_update_holds(std::ostream& errors) {
    bool all = true;
    for (const Case& c : cases) {
        EmulatedTerminal terminal;
        terminal.feed(c.history);
        // Must be taken before the change is fed, because the same terminal then moves on to the
        // final screen.
        const Screen before = terminal.screen();
        terminal.feed(c.change);
        const Screen after = terminal.screen();
        const std::string update = economical_update(before, after);
        if (update == c.expected && reproduces(c.history, update, after)) continue;
        errors << "economical update: " << c.behaviour << ": expected \"" << visible(c.expected) << "\", got \""
               << visible(update) << "\""
               << (reproduces(c.history, update, after) ? "" : " (which does not reproduce it)") << '\n';
        all = false;
    }
    return all;
}

}  // namespace bench
