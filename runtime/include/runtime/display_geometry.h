#pragma once
// The display the screen engine shows: 80 x 25 cells, rows and columns from 1.
namespace rt::display {

inline constexpr int rows = 25;
inline constexpr int columns = 80;

struct Rows {  // display rows from first to last, 1-based; 0, 0 = none
    int first = 0, last = 0;
    bool empty() const { return first == 0; }
    friend bool operator==(const Rows&, const Rows&) = default;
};

}  // namespace rt::display
