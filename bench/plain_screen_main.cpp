// The plain ncurses program that kromats' start-up is paired with: it draws a screen
// (the catalog list's, as kromats drew it: frame, list lines and buttons in the same
// colours) read from the file named by its argument, and waits for a key. It does what
// any curses program does to show a screen and nothing else.
#define NCURSES_WIDECHAR 1
#include <curses.h>

#include <clocale>
#include <cstdio>
#include <map>
#include <utility>
#include <vector>

#include "stored_screen.h"

int main(int argc, char** argv) {
    using bench::StoredCell;
    if (argc != 2) return 2;
    std::vector<StoredCell> cells(bench::stored_rows * bench::stored_columns);
    std::FILE* in = std::fopen(argv[1], "rb");
    if (!in) return 2;
    const bool whole = std::fread(cells.data(), sizeof(StoredCell), cells.size(), in) == cells.size();
    std::fclose(in);
    if (!whole) return 2;

    std::setlocale(LC_ALL, "");
    initscr();
    raw();
    noecho();
    nonl();
    keypad(stdscr, TRUE);
    curs_set(0);
    start_color();
    use_default_colors();
    std::map<std::pair<int, int>, int> pairs;
    for (int r = 0; r < bench::stored_rows; ++r)
        for (int c = 0; c < bench::stored_columns; ++c) {
            const StoredCell& cell = cells[std::size_t(r * bench::stored_columns + c)];
            auto [it, fresh] = pairs.try_emplace({cell.foreground, cell.background}, int(pairs.size()) + 1);
            if (fresh) init_extended_pair(it->second, cell.foreground, cell.background);
            wchar_t text[2] = {wchar_t(cell.ch), 0};
            cchar_t cc;
            int pair = it->second;
            setcchar(&cc, text, A_NORMAL, 0, &pair);
            mvadd_wch(r, c, &cc);
        }
    refresh();
    getch();
    endwin();
    return 0;
}
