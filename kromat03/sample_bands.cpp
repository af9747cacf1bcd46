#include "kromat03/element_list.h"
#include "kromat03/element_list_screen.h"
#include "kromats/live_block.h"
#include "runtime/screens.h"

namespace kromat03 {

void paint_samples() {
    using element_list::band_width, element_list::sample_column, element_list::sample_row;
    const kromats::ElementLine& element = kromats::data().SELECT_STYLE$MEMQUEUE.MEM;
    // Window row and column 1 stand at window_row() and window_column() on the display.
    const int row = rt::window_row() + sample_row - 1;
    const int column = rt::window_column() + (sample_column - 1) - 1;  // the blank column left of the field
    rt::set_colour(element.COLOR);
    rt::paint_area(row, column, 1, band_width);
    rt::set_colour(element.MONO);
    rt::paint_area(row + 1, column, 1, band_width);
    rt::set_colour(-1);
}

}  // namespace kromat03
