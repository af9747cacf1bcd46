#pragma once
// Screens, fields, events and painting. Windows are modal and nest: every operation
// without a handle works on the topmost open screen. Coordinates are display
// coordinates, rows 1..25 and columns 1..80. Every window stands centred on the
// display; window_row/window_column tell where.
//
// Fields: a data field takes input when flagged 0x0040 and not 0x0200; lists and
// buttons take the focus too; disabled fields never do. A button flagged 0x0001 is
// not pressed while an enabled entry field flagged 0x0001 is blank: the focus goes
// to that field. Other flags and the window and item options have no effect. The
// "|" that ends some button texts is shown as it is. The event rules are described
// in runtime/display/event_dispatch.cpp.
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "runtime/control_blocks.h"
#include "runtime/text.h"

namespace rt {

using ScreenHandle = std::int32_t;  // 0 = no screen

// What bind-fields hands over for one variable placeholder: a text variable, or the
// control block of the queue a list shows.
struct Binding {
    Binding(TextRef text) : text(text) {}
    template <std::size_t N>
    Binding(FixedText<N>& t) : text(t.ref()) {}
    Binding(QueueControlBlock& q) : text(nullptr, 0), queue(&q) {}
    TextRef text;
    QueueControlBlock* queue = nullptr;
};

// 0 and err::fatal_file_error (with a text saying what is wrong) when the record is
// malformed or its window is larger than the display.
ScreenHandle load_screen(std::span<const std::uint8_t> definition);
void bind_fields(ScreenHandle screen, std::span<const Binding> variables);
inline void bind_fields(ScreenHandle screen, std::initializer_list<Binding> variables) {
    bind_fields(screen, std::span<const Binding>(variables.begin(), variables.size()));
}
void open_screen(ScreenHandle screen);
void close_screen(ScreenHandle screen);  // also for a screen never opened
void free_screen(ScreenHandle screen);

void display_fields(int first, int last);  // 0, 0 = all
void select_field(int field);              // 0: focused_field() reports 0; a field that cannot take
                                           // the focus hands it to the next one that can
int last_field();                          // the number of fields of the topmost screen
int focused_field();
int event_field();
void disable_fields(int first, int last);
void enable_fields(int first, int last);
int list_choice();  // highlighted entry of the focused or event list, from 1; 0 when empty

void accept_event();  // waits for one event
int key_code();
void set_key_code(int code);
void press_key(int code);              // delivered at the start of the next wait
void alert_keys(int first, int last);  // 0, 0 clears
int next_event_code();                 // after a click: 4000 when a second click on the same cell
                                       // follows in time (it is then used up); else the code of
                                       // the key that came (left for the next wait), or 0

// Painting clips to the display. In the normal colour show_text keeps each cell's
// background and writes black or light white, whichever stands out there, and
// paint_area gives back the colours the screen laid. blank_area gives back exactly
// what the topmost screen laid at those cells (blanks, texts, fields) in their
// colours, and outside its window what lies under the window.
void show_text(std::string_view text, int row, int column);   // code page 437 bytes, in the current colour
void set_colour(int attribute);                               // -1 = normal
void paint_area(int row, int column, int height, int width);  // colours only
void blank_area(int row, int column, int height, int width);
int cursor_row();
int cursor_column();
int window_row();  // display row of the top window's row 1
int window_column();
int field_row(int field);
int field_column(int field);

std::string get_context_text();
void set_context_text(std::string_view text);
void restore_context_text(std::string_view saved);  // from a 256-character copy
void set_screen_state_word(int which, int value);   // which: 1 or 2
int screen_state_word(int which);

// Shows the text (lines separated by line-feed/carriage-return pairs) over everything
// and waits for Enter, Esc or a click; then the display is as before. Leaves the
// event state (key code, fields) alone.
void stop_box(std::string_view text);

}  // namespace rt
