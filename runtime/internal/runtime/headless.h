#pragma once
// The headless display backend: the screen engine behind scripted input and an
// 80 x 25 cell snapshot, for tests that drive the program's procedures.
//
//   rt::headless::Script s;
//   s.keys("Tab Tab").type("BLUE").check([](const Snapshot& d) { ... }).keys("Enter");
//   auto out = rt::headless::run(std::move(s), [] { SELECT_MODIFY(); });
//   EXPECT_FALSE(out.script_ran_out) << out.failure;
//
// Input is consumed in order whenever the program waits for an event. Time is
// virtual: every scripted input arrives one second after the one before (so two
// separate clicks never make a double click) unless a wait or a double click says
// otherwise; nothing in a headless run sleeps.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/address.h"
#include "runtime/monochrome.h"

namespace rt::headless {

inline constexpr int rows = 25;
inline constexpr int columns = 80;

struct Snapshot {                                                // the whole display
    std::array<std::array<std::uint8_t, columns>, rows> ch{};    // code page 437, [row-1][column-1]
    std::array<std::array<std::uint8_t, columns>, rows> attr{};  // attribute bytes, same indexing
    int cursor_row = 0, cursor_column = 0;                       // 0, 0 while the cursor is hidden

    std::string row_text(int row) const;                      // UTF-8, all 80 columns
    std::string text(int row, int column, int length) const;  // UTF-8 of a span on one row (clipped)
    std::uint8_t character(int row, int column) const;        // code page 437
    std::uint8_t attribute(int row, int column) const;
    std::string dump() const;            // all rows, numbered, for failure messages
    std::string attribute_dump() const;  // the attributes as hex, row by row

    // What a terminal without colours shows at a cell (monochrome.h), with or without dim.
    monochrome::Rendition rendition(int row, int column, bool has_dim) const;
    // Each row's renditions, one character per cell for failure messages: "i" for an
    // invisible cell, else a hex digit of 1 reverse + 2 bold + 4 underline + 8 dim.
    std::string rendition_dump(bool has_dim) const;

    // What the screen engine marked each cell as set apart from (see display_backend.h).
    std::array<std::array<monochrome::Contrast, columns>, rows> contrast{};
    std::array<std::array<std::uint8_t, columns>, rows> against{};
};

// The display as the engine holds it right now (also outside run()).
Snapshot snapshot();

class Script {
public:
    // One key: an rt::key code or a printable code page 437 character (32..255).
    Script& key(int code);
    // Keys by name, separated by blanks: "Tab", "Shift+Tab", "Enter", "Esc", "Space",
    // "Up", "Down", "Left", "Right", "Home", "End", "PgUp", "PgDn", "Backspace",
    // "Insert", "Delete", "F1".."F12", "Ctrl+C", "Alt+x", or a single character.
    // An unknown name fails the run (Outcome::failure) when it is reached.
    Script& keys(std::string_view named);
    Script& type(std::string_view text);            // each byte as a printable key
    Script& click(int row, int column);             // display coordinates
    Script& double_click(int row, int column);      // two clicks within the interval
    Script& wheel(int row, int column, int lines);  // > 0 scrolls down, < 0 up
    Script& wait(int milliseconds);                 // virtual time before the next input
    // Runs when the program next waits in accept-event or the stop box, with the
    // display as it is then; use gtest assertions inside.
    Script& check(std::function<void(const Snapshot&)> f);

    struct Step {
        enum class Kind { key, named, click, wheel, check } kind = Kind::key;
        int code = 0;
        std::string name;
        int row = 0, column = 0, lines = 0;
        int delay_ms = 1000;  // virtual time since the input before
        std::function<void(const Snapshot&)> check;
    };
    const std::vector<Step>& steps() const { return steps_; }

private:
    Script& push(Step s);
    std::vector<Step> steps_;
    int pending_delay_ = -1;  // set by wait()
};

struct Outcome {
    int exit_status = 0;          // 0 after a normal return, the code given to halt
    bool script_ran_out = false;  // the program waited for input after the last step
    Snapshot last;                // the display when the run ended
    std::string failure;          // empty when the run ended normally; else why, with a dump:
                                  // the script ran out, named an unknown key, or still held
                                  // steps (checks too) when the program ended
};

// Installs the headless backend with a fresh engine (no screens, display blank),
// runs the program with rt::start(image, root) (root may be a captureless lambda
// that calls one procedure), then removes the backend. exit_status is what start
// returned (0 or the code given to halt). Never hangs: a wait after the last step
// halts the program and the run ends with script_ran_out = true and a failure text.
Outcome run(Script script, ProgramImage image, CodeEntry root);

// The same for code that uses only the screen engine and never calls rt::start or
// rt::halt (halt outside start would end the test process).
Outcome run(Script script, std::function<void()> body);

}  // namespace rt::headless
