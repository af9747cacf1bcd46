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
#include <string>

namespace terminal_test {

inline constexpr const char* child_variable = "KROMATS_TERMINAL_CHILD";
inline constexpr int form_top = 8, form_left = 21;

std::string self_path();

}  // namespace terminal_test
