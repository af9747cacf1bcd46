#pragma once
// What the runtime's own list box (zorbrows) needs from the screen engine to drive a
// list that shows one page of a much larger file. The list box keeps the page in the
// list's queue (entry 1 = the top visible line) and refills it when the user moves
// past its edges; the engine draws the queue and moves the highlight within it.
//
// Edge events. With edge events on, a list field stops handling the moves that would
// leave the page: Down on the last entry, Up on the first, and PgUp, PgDn, Home, End
// and the wheel anywhere. Each of them ends the wait with the list as event_field(),
// the navigation key as key_code() (rt::key::down, up, page_up, page_down, home, end,
// wheel_up, wheel_down), the highlight unchanged and list_edge_event() true. All other
// keys and clicks behave as on any list (a move of the highlight inside the page ends
// the wait with list_edge_event() false).
//
// All functions work on a field of the topmost open screen; a number that is not a
// list field there is ignored (getters answer 0 / false).
namespace rt::display {

void set_list_edge_events(int field, bool on);
bool list_edge_event();  // the last accept_event was an edge event

int list_highlight(int field);                  // highlighted entry from 1; 0 when the queue is empty
void set_list_highlight(int field, int entry);  // clamped to the queue's entries; scrolls it into view
int list_top(int field);                        // entry shown on the list's first line, from 1
void set_list_top(int field, int entry);        // clamped; the highlight is kept in view
int list_height(int field);                     // visible lines

}  // namespace rt::display
