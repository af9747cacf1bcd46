#pragma once
// The screen engine's state: loaded screens, the stack of open windows, the display
// model and the event state. One engine per process; the operations of screens.h
// work on it. Private to the display library.
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/control_blocks.h"
#include "runtime/display_backend.h"
#include "runtime/screens.h"
#include "runtime/text.h"
#include "screens/item_codes.h"
#include "screens/screen_model.h"

namespace rt::display {

// The field flags this engine reads: required, validating, input and show_only.
namespace flag = screens::flag;

inline constexpr int double_click_ms = 400;

struct FieldState {
    bool enabled = true;
    int cursor = 0;            // entry field: edit position from 0
    int top = 1;               // list: entry on the first line
    int highlight = 0;         // list: highlighted entry, 0 while empty
    bool edge_events = false;  // list: see display_internal.h
};

struct Screen {
    screens::ScreenModel model;
    std::vector<std::optional<TextRef>> text;  // per field (index number-1)
    std::vector<QueueControlBlock*> queue;     // per field
    std::vector<FieldState> state;             // per field
    bool open = false;
    int top = 1, left = 1;      // display row and column of the window's row 1, column 1
    Frame under;                // the display before the window opened
    std::uint64_t opening = 0;  // which opening of which screen (double-click ownership)
    int focus = 0;

    const screens::Field& field(int n) const { return model.fields[std::size_t(n - 1)]; }
    bool has_field(int n) const { return n >= 1 && n <= int(model.fields.size()); }
};

// A button press that waits for the next accept_event because the wait before it
// reported the completion of the entry field the press left.
struct PendingPress {
    std::uint64_t opening = 0;
    int field = 0;
    int code = 0;
};

struct LastClick {
    bool valid = false;
    std::uint64_t time = 0;
    int row = 0, column = 0;
    std::uint64_t opening = 0;
};

enum class EventKind : std::uint8_t { none, key, focus_moved, pressed, list_moved, list_edge };

struct Engine {
    std::map<ScreenHandle, std::unique_ptr<Screen>> screens;
    ScreenHandle next_handle = 1;
    std::vector<Screen*> stack;  // open screens, bottom first
    std::uint64_t next_opening = 1;
    Frame display;

    int key_code = 0;
    int event_field = 0;
    EventKind event_kind = EventKind::none;
    bool event_done = false;  // the current accept_event has its event
    std::vector<std::pair<int, int>> alerts;
    std::deque<int> pressed;      // press_key, for the next wait
    std::deque<Input> lookahead;  // input read ahead by next_event_code
    std::optional<PendingPress> pending;
    LastClick last_click;
    int colour = -1;

    std::string context;
    int state_word[2] = {0, 0};

    std::unique_ptr<Backend> backend;
};

Engine& engine();
void reset_engine();  // no screens, blank display, event state cleared

Screen* top_screen();  // topmost open screen, or null
Screen* find_screen(ScreenHandle h);

// Drawing (field_drawing.cpp).
std::uint8_t slot(const screens::Field& f, std::size_t i, std::uint8_t fallback);
void draw_field(Screen& s, int n, Frame& onto);
void draw_fields(Screen& s, int first, int last);
void lay_window(const Screen& s, Frame& onto);  // blanks and static cells
Cell laid_cell(int row, int column);            // what the top screen laid at a display cell
void update_cursor();

// Painting (painting.cpp): the attribute show_text uses in the normal colour.
std::uint8_t contrasting(std::uint8_t existing);

// Focus (focus_rules.cpp).
bool takes_focus(const Screen& s, int n);
bool is_entry(const Screen& s, int n);
int next_focusable(const Screen& s, int from, int step);    // 0 when none
int spatial_neighbour(const Screen& s, int from, int key);  // 0 when none
int first_blank_required(const Screen& s);
void set_focus(Screen& s, int n);                    // redraws both fields
int field_at(const Screen& s, int row, int column);  // display cell -> field, 0 = none

// Lists (list_navigation.cpp).
int list_count(const Screen& s, int n);
void clamp_list(Screen& s, int n);
// Moves a list's highlight for a navigation key; returns true when it moved.
bool move_list(Screen& s, int n, int key);
bool is_edge_key(const Screen& s, int n, int key);

// Entry editing (entry_editing.cpp): true when the key was used.
bool edit_entry(Screen& s, int n, int key);
void place_entry_cursor(Screen& s, int n, int column_in_field);
void cursor_to_end(Screen& s, int n);

// Output and input (event_dispatch.cpp).
void present();              // with the top window and its focused field as the rows to keep in view
void present_box(Rows box);  // while a box that is no window (the stop box) stands over the display
std::optional<Input> read_input(int timeout_ms);  // lookahead first, then the backend
[[noreturn]] void no_input_possible();

}  // namespace rt::display
