#pragma once
// A terminal emulator in this process (libvterm): bytes go in, the screen it shows
// comes out cell by cell, with the cursor. For checking what the terminal writer
// sends without a pseudo-terminal in between. Link with -lvterm.
#include <vterm.h>

#include <string_view>

namespace terminal_test {

struct SeenCell {
    char32_t ch = U' ';                                     // an erased cell shows as a blank
    int fg = -1, bg = -1;                                   // palette indices; -1 for the terminal's default colour
    bool bold = false, underline = false, reverse = false;  // reverse not applied to the colours
    friend bool operator==(const SeenCell&, const SeenCell&) = default;
};

class EmulatedScreen {
public:
    EmulatedScreen(int rows, int columns) : rows_(rows), columns_(columns) {
        vt_ = vterm_new(rows, columns);
        vterm_set_utf8(vt_, 1);
        screen_ = vterm_obtain_screen(vt_);
        callbacks_.settermprop = &EmulatedScreen::on_property;
        vterm_screen_set_callbacks(screen_, &callbacks_, this);
        vterm_screen_reset(screen_, 1);
    }
    ~EmulatedScreen() { vterm_free(vt_); }
    EmulatedScreen(const EmulatedScreen&) = delete;
    EmulatedScreen& operator=(const EmulatedScreen&) = delete;

    void feed(std::string_view bytes) {
        vterm_input_write(vt_, bytes.data(), bytes.size());
        vterm_screen_flush_damage(screen_);
    }

    SeenCell cell(int row, int column) const {  // from 0
        VTermScreenCell c{};
        vterm_screen_get_cell(screen_, VTermPos{row, column}, &c);
        SeenCell out;
        out.ch = c.chars[0] == 0 ? U' ' : char32_t(c.chars[0]);
        if (VTERM_COLOR_IS_INDEXED(&c.fg) && !VTERM_COLOR_IS_DEFAULT_FG(&c.fg)) out.fg = c.fg.indexed.idx;
        if (VTERM_COLOR_IS_INDEXED(&c.bg) && !VTERM_COLOR_IS_DEFAULT_BG(&c.bg)) out.bg = c.bg.indexed.idx;
        out.bold = c.attrs.bold;
        out.underline = c.attrs.underline != 0;
        out.reverse = c.attrs.reverse;
        return out;
    }

    int cursor_row() const { return cursor().row; }
    int cursor_column() const { return cursor().col; }
    bool cursor_visible() const { return cursor_visible_; }
    int rows() const { return rows_; }
    int columns() const { return columns_; }

private:
    VTermPos cursor() const {
        VTermPos p{};
        vterm_state_get_cursorpos(vterm_obtain_state(vt_), &p);
        return p;
    }
    static int on_property(VTermProp prop, VTermValue* val, void* user) {
        if (prop == VTERM_PROP_CURSORVISIBLE) static_cast<EmulatedScreen*>(user)->cursor_visible_ = val->boolean;
        return 1;
    }

    int rows_, columns_;
    VTerm* vt_ = nullptr;
    VTermScreen* screen_ = nullptr;
    VTermScreenCallbacks callbacks_{};
    bool cursor_visible_ = true;
};

}  // namespace terminal_test
