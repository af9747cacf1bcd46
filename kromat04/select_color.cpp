// SELECT_COLOR: a grid position's attribute and name into COLOR_BYTE and COLOR_NAME.
#include "kromat01/colour_grid_screen.h"
#include "kromat04/colour_names.h"
#include "kromat04/grid_positions.h"
#include "kromats/live_block.h"
#include "kromats/procedures.h"
#include "runtime/text.h"

extern "C" void SELECT_COLOR(std::int16_t position) {
    if (position < 1 || position > kromat04::grid_positions) return;  // ignored: nothing changes
    kromats::ProgramData& d = kromats::data();
    d.COLOR_BYTE = kromat04::attribute_at(position);
    d.COLOR_NAME = rt::centre(kromat04::attribute_name(d.COLOR_BYTE), kromat01::colour_grid::name_width);
}
