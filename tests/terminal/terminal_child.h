#pragma once
// The small programs the terminal tests run on a pseudo-terminal. The test binary
// runs them itself: started with KROMATS_TERMINAL_CHILD set, it runs that program
// instead of the tests.
//  "form": a 10 x 40 window (display rows 8-17, columns 21-60) with an entry field
//          (field 1), the buttons Go (2, no key code) and Quit (3, key code 999) and
//          a list of five items (4); after every event row 25 shows
//          "F=<event field> K=<key code> C=<list choice> T=<entry text>| N=<events so
//          far>"; F2 halts
//          the program with exit code 3, F3 throws an exception nothing catches.
//  "grid": the colour grid, framing the focused cell as the colour picker does.
//  "tall": a window as tall as the display (25 x 80): "Top row" on row 1, the buttons
//          First (field 1) on row 2 and Last (field 2, key code 998) on row 25, both
//          from column 3; after every event row 12 shows "F=<event field> K=<key code>
//          N=<events so far>"; Esc ends the program.
#include <string>

namespace terminal_test {

inline constexpr const char* child_variable = "KROMATS_TERMINAL_CHILD";
inline constexpr int form_top = 8, form_left = 21;
inline constexpr int tall_status_row = 12;

std::string self_path();

}  // namespace terminal_test
