#include "element_list.h"
#include "kromats/program_data.h"
#include "runtime/screens.h"

namespace kromat03 {

void paint_samples() {
    // The bands start on the blank column just left of the sample fields.
    constexpr int colour_band_offset = 18, column_offset = 12, band_width = 40;
    const kromats::ElementLine& element = kromats::data().SELECT_STYLE$MEMQUEUE.MEM;
    const int row = rt::window_row() + colour_band_offset;
    const int column = rt::window_column() + column_offset;
    rt::set_colour(element.COLOR);
    rt::paint_area(row, column, 1, band_width);
    rt::set_colour(element.MONO);
    rt::paint_area(row + 1, column, 1, band_width);
    rt::set_colour(-1);
}

}  // namespace kromat03
