#pragma once
// Turns what a terminal shows into the next screenful with as few bytes as it can: the
// cheapest cursor motion the terminal offers, a rendition change only where the
// rendition changes (one combined sequence where the terminal's renditions are the
// usual numbered ones), runs of blanks erased, and lines that moved
// together scrolled instead of drawn again. The writer keeps what it sent, so each
// update is the difference from the one before; the caller sends it in one piece.
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "runtime/terminal_capabilities.h"
#include "runtime/terminal_cells.h"

namespace rt::terminal {

struct CursorPosition {
    int row = 0, column = 0;  // from 0, on the terminal
};

class TerminalWriter {
public:
    // newline_returns: the terminal driver turns a line feed into a carriage return and
    // a line feed (ONLCR), so a line feed also moves the cursor to the first column.
    explicit TerminalWriter(const Capabilities& caps, bool newline_returns = false);
    ~TerminalWriter();
    TerminalWriter(const TerminalWriter&) = delete;
    TerminalWriter& operator=(const TerminalWriter&) = delete;

    // What the terminal shows is not known (at the start, after a resize or a stop): the next update
    // clears the terminal of rows x columns cells and draws everything.
    void forget(int rows, int columns);

    // The bytes that make the terminal show `cells` (rows x columns of the last forget,
    // row by row) with the cursor shown at `cursor`, or hidden when there is none.
    std::string update(std::span<const TerminalCell> cells, std::optional<CursorPosition> cursor);

    // The bytes that leave the terminal in its normal rendition with the cursor shown.
    std::string finish();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace rt::terminal
