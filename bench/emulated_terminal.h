#pragma once
// A terminal emulator (libvterm, xterm-like, UTF-8) that the bytes a program wrote are
// fed into, so that the screen it shows can be read back cell by cell: what changed
// between two moments, what an economical writer would have had to send for it, and
// whether a frame is complete. The terminal modes are read from the bytes themselves:
// libvterm takes only the first of several modes set in one sequence.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

struct VTerm;
struct VTermScreen;

namespace bench {

struct Colour {
    enum Kind : std::uint8_t { terminal_default, indexed, rgb };
    Kind kind = terminal_default;
    std::uint8_t index = 0, red = 0, green = 0, blue = 0;
    friend bool operator==(const Colour&, const Colour&) = default;
};

struct Pen {
    Colour foreground, background;
    bool bold = false, italic = false, blink = false, reverse = false, strike = false;
    std::uint8_t underline = 0;
    friend bool operator==(const Pen&, const Pen&) = default;
};

struct Cell {
    char32_t ch = U' ';  // an erased cell reads as a blank
    Pen pen;
};

// Whether two cells look the same: a blank shows only its background (and the
// attributes that draw on it), so its foreground does not count.
bool looks_alike(const Cell& a, const Cell& b);

struct Position {
    int row = 0, column = 0;  // from 0
    friend bool operator==(const Position&, const Position&) = default;
};

// The modes a program sets: DEC private modes (CSI ? n h / l) and the keypad (ESC = / >).
struct Modes {
    std::map<int, bool> private_modes;  // as last set; the others are at the terminal's default
    bool application_keypad = false;

    bool is_set(int mode) const;
    bool cursor_visible() const { return is_set(25); }
    bool alternate_screen() const { return is_set(1049) || is_set(1047) || is_set(47); }
    friend bool operator==(const Modes& a, const Modes& b);
};

struct Screen {
    int rows = 0, columns = 0;
    std::vector<Cell> cells;  // row by row
    Position cursor;
    Pen pen;  // what the next character is written with
    Modes modes;

    const Cell& at(int row, int column) const { return cells[std::size_t(row * columns + column)]; }
};

// Whether every cell of the two screens looks alike (cursor and modes aside).
bool shows_the_same(const Screen& a, const Screen& b);

class EmulatedTerminal {
public:
    explicit EmulatedTerminal(int rows = 25, int columns = 80);
    ~EmulatedTerminal();
    EmulatedTerminal(const EmulatedTerminal&) = delete;
    EmulatedTerminal& operator=(const EmulatedTerminal&) = delete;

    void feed(std::string_view bytes);
    Screen screen() const;

private:
    void follow_modes(std::string_view bytes);

    VTerm* vt_;
    VTermScreen* screen_;
    int rows_, columns_;
    Modes modes_;
    enum class Parse { text, escape, control } parse_ = Parse::text;
    std::string sequence_;  // the control sequence read so far
};

}  // namespace bench
