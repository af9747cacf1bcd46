#pragma once
// What the screen engine needs from a display backend (terminal or headless): show
// the display model, deliver input, tell the time. Only the runtime uses this.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>

#include "runtime/display_geometry.h"
#include "runtime/monochrome.h"

namespace rt::display {

struct Cell {
    std::uint8_t ch = ' ';     // code page 437
    std::uint8_t attr = 0x07;  // foreground bits 0-3, background bits 4-7
    // A field's slot that its colour sets apart from the slot in the attribute against
    // (see monochrome.h); none for everything else.
    monochrome::Contrast contrast = monochrome::Contrast::none;
    std::uint8_t against = 0;

    constexpr Cell() = default;
    constexpr Cell(std::uint8_t character, std::uint8_t attribute,
                   monochrome::Contrast contrast_kind = monochrome::Contrast::none, std::uint8_t contrasted = 0)
        : ch(character), attr(attribute), contrast(contrast_kind), against(contrasted) {}
    friend bool operator==(const Cell&, const Cell&) = default;
};

struct Frame {                                            // the display as it should look now
    std::array<std::array<Cell, columns>, rows> cells{};  // [row-1][column-1]
    int cursor_row = 0, cursor_column = 0;                // 0 = cursor hidden
    // What a terminal with fewer rows than the display must keep in view: the window
    // being worked in when it fits, else the focused field and the cursor.
    Rows window, focus;
};

struct Input {
    enum class Kind : std::uint8_t { key, click, wheel, resize } kind = Kind::key;
    int code = 0;               // key: an rt::key code or a code page 437 character;
                                // wheel: rt::key::wheel_up / wheel_down
    int row = 0, column = 0;    // click, wheel: display cell (1-based; 0 = off the display)
    std::uint64_t time_ms = 0;  // when it arrived, on the backend's clock
};

class Backend {
public:
    virtual ~Backend() = default;
    // Shows the frame; a backend sends only what changed since the last call.
    virtual void present(const Frame& frame) = 0;
    // Next input, waiting at most timeout_ms (-1: until there is one). Empty when
    // nothing arrived in time.
    virtual std::optional<Input> read(int timeout_ms) = 0;
    virtual std::uint64_t now_ms() = 0;
    // Gives back what the backend took (terminal modes). Called once, before deletion.
    virtual void shutdown() {}
};

// Replaces the engine's backend (null: none, output is dropped and waiting for
// input halts the program). The previous backend is shut down first.
void install_backend(std::unique_ptr<Backend> backend);

}  // namespace rt::display
