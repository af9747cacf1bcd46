// CREATE_SCHEME: the colour picker. The user walks the grid of all 256 attributes; the
// focused item is framed and the name of the focused cell's colour is shown below the
// grid in that very colour.
//
// While the focus is on OK or Cancel the frame goes around the whole button (one
// column left of its caption to one column right, the rows above and below), which
// the window leaves blank: the caption is never touched, and the remembered position
// carries the button's width so that the next move erases exactly that frame.
#include <cstdint>
#include <optional>

#include "kromat01/colour_grid_screen.h"
#include "kromat04/grid_positions.h"
#include "kromats/live_block.h"
#include "kromats/procedures.h"
#include "runtime/keys.h"
#include "runtime/screens.h"
#include "selection_frame.h"

namespace {

using kromat01::FrameOrder;
using kromat01::FramePosition;
using namespace kromat01::colour_grid;

bool is_cell(int field) { return field >= 1 && field <= kromat04::grid_positions; }

int framed_width(int field) {
    if (field == ok_button) return shown_width(ok_text);
    if (field == cancel_button) return shown_width(cancel_text);
    return 1;
}

void paint_name_field(std::uint8_t attribute) {
    rt::set_colour(attribute);
    rt::paint_area(name_row, name_column, 1, name_width);
    rt::set_colour(-1);
}

std::int16_t close_picker(rt::ScreenHandle screen, std::int16_t result) {
    rt::close_screen(screen);
    rt::free_screen(screen);
    return result;
}

}  // namespace

extern "C" std::int16_t CREATE_SCHEME(std::int16_t attribute) {
    kromats::ProgramData& d = kromats::data();
    const std::uint8_t given = std::uint8_t(attribute);

    // Screen state word 1 to 0, a call this procedure always made; nothing in this
    // program reads the word, so it is kept as it stands and new code needs none.
    rt::set_screen_state_word(1, 0);
    const rt::ScreenHandle screen = rt::load_screen(kromat01::colour_grid_screen);
    rt::bind_fields(screen, {d.COLOR_NAME});
    rt::alert_keys(rt::key::cancel, rt::key::cancel);
    rt::alert_keys(rt::key::accept, rt::key::accept);
    rt::open_screen(screen);

    const int position = kromat04::position_of(given);
    const kromat04::GridCell cell = kromat04::cell_of(position);
    std::optional<FramePosition> frame = kromat01::draw_frame(cell.row, cell.column, 1, FrameOrder::top_first);
    rt::select_field(position);
    SELECT_COLOR(std::int16_t(position));
    rt::display_fields(0, 0);
    paint_name_field(given);

    for (;;) {
        rt::accept_event();
        const int focused = rt::focused_field();
        if (focused != ok_button && focused != cancel_button) SELECT_COLOR(std::int16_t(focused));
        rt::display_fields(0, 0);
        paint_name_field(d.COLOR_BYTE);

        kromat01::erase_frame(frame);
        frame.reset();
        if (is_cell(focused) || focused == ok_button || focused == cancel_button)
            frame = kromat01::draw_frame(rt::field_row(focused), rt::field_column(focused), framed_width(focused),
                                         FrameOrder::bottom_first);

        switch (rt::key_code()) {
        case rt::key::accept: return close_picker(screen, d.COLOR_BYTE);
        case rt::key::cancel: return close_picker(screen, std::int16_t(given));
        case rt::key::click:
            rt::blank_area(black_gap_row, black_gap_column, 1, 1);
            // That position is a side of the frame around the first two cells: put the
            // frame back whole.
            if (frame)
                kromat01::draw_frame(rt::field_row(focused), rt::field_column(focused), frame->width,
                                     FrameOrder::bottom_first);
            if (rt::next_event_code() == rt::key::click) return close_picker(screen, d.COLOR_BYTE);
            rt::display_fields(0, 0);
            paint_name_field(d.COLOR_BYTE);
            break;
        default: break;
        }
    }
}
