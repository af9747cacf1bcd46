#pragma once
// What a terminal can do, as its terminfo description says: the strings the terminal
// backend draws with (cursor motion, erasing, scrolling, renditions, the line
// drawing set) and the few flags that change what they do. Named as terminfo names them.
#include <optional>
#include <string>

namespace rt::terminal {

struct Capabilities {
    int colours = 0;    // colors: 0 when the terminal has none
    bool am = false;    // printing in the last column wraps to the next line...
    bool xenl = false;  // ...but only when the next character comes
    bool bce = false;   // erased cells take the current background colour
    // Cursor motion: to a row and column, home, carriage return, to a column, to a row,
    // and by n (or one) cells right, left, up and down. Rows and columns count from 0.
    std::string cup, home, cr, hpa, vpa, cuf, cuf1, cub, cub1, cuu, cuu1, cud, cud1;
    // Clearing the screen, erasing to the end of the line or n cells.
    std::string clear, el, ech;
    // Scrolling: the scroll region, a line forward at its bottom and back at its top;
    // inserting and deleting one or n lines.
    std::string csr, ind, ri, il1, dl1, il, dl;
    // Renditions and colours: all off, bold, dim, reverse, underline, foreground,
    // background, default colours; the alternate character set on and off, its enabling
    // and the map from the VT100 line drawing letters to the terminal's characters.
    std::string sgr0, bold, dim, rev, smul, setaf, setab, op, smacs, rmacs, enacs, acsc;
    // The colours in the older numbering (blue 1, red 4), for a terminal without setaf and setab.
    std::string setf, setb;
    std::string civis, cnorm;  // the cursor hidden and shown
};

// The capabilities of the terminal that ncurses has set up. Padding (the delays written
// $<n>) is left out: a terminal that needs it is not in use any more.
Capabilities read_capabilities();

// The capabilities of the terminal type `term` from the terminfo database, without
// touching any terminal; empty when the database does not know it.
std::optional<Capabilities> load_capabilities(const char* term);

}  // namespace rt::terminal
