#pragma once
// Screens, fields, events and painting. Windows are modal and nest: every operation
// without a handle works on the topmost open screen. Coordinates are display
// coordinates, rows 1..25 and columns 1..80.
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "runtime/control_blocks.h"
#include "runtime/text.h"

namespace rt {

using ScreenHandle = std::int32_t;   // 0 = no screen

// What bind-fields hands over for one variable placeholder: a text variable, or the
// control block of the queue a list shows.
struct Binding {
    Binding(TextRef text) : text(text) {}
    template <std::size_t N> Binding(FixedText<N>& t) : text(t.ref()) {}
    Binding(QueueControlBlock& q) : text(nullptr, 0), queue(&q) {}
    TextRef text;
    QueueControlBlock* queue = nullptr;
};

ScreenHandle load_screen(std::span<const std::uint8_t> definition);  // 0 and an error when malformed
void bind_fields(ScreenHandle screen, std::span<const Binding> variables);
inline void bind_fields(ScreenHandle screen, std::initializer_list<Binding> variables) {
    bind_fields(screen, std::span<const Binding>(variables.begin(), variables.size()));
}
void open_screen(ScreenHandle screen);
void close_screen(ScreenHandle screen);   // also for a screen never opened
void free_screen(ScreenHandle screen);

void display_fields(int first, int last);   // 0, 0 = all
void select_field(int field);               // 0: focused_field() reports 0
int focused_field();
int event_field();
int last_field();
void disable_fields(int first, int last);
void enable_fields(int first, int last);
int list_choice();                           // highlighted entry of the focused or event list, from 1; 0 when empty

void accept_event();                         // waits for one event
int key_code();
void set_key_code(int code);
void press_key(int code);                    // delivered at the start of the next wait
void alert_keys(int first, int last);        // 0, 0 clears
int next_event_code();                       // after a click: 4000 when a second click follows in time

void show_text(std::string_view text, int row, int column);  // code page 437 bytes, in the current colour
void set_colour(int attribute);              // -1 = normal
void paint_area(int row, int column, int height, int width);  // colours only
void blank_area(int row, int column, int height, int width);  // blanks in the colour the screen laid there
int cursor_row();
int cursor_column();
int window_row();                            // display row of the top window's row 1
int window_column();
int field_row(int field);
int field_column(int field);

std::string get_context_text();
void set_context_text(std::string_view text);
void restore_context_text(std::string_view saved);   // from a 256-character copy
void set_screen_state_word(int which, int value);     // which: 1 or 2

// Shows the text (lines separated by line-feed/carriage-return pairs) over everything
// and waits for Enter, Esc or a click.
void stop_box(std::string_view text);

}  // namespace rt
