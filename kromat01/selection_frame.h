#pragma once
// The frame of single-line box characters that marks the focused item of the colour
// grid. It is drawn into the gaps around the item and blanked again before the next
// one is drawn, so the remembered position must describe exactly what was drawn.
#include <optional>

namespace kromat01 {

// What a drawn frame covers: the row just below the framed item, the item's first
// column and its width (1 for a grid cell).
struct FramePosition {
    int below_row = 0;
    int column = 0;
    int width = 1;
};

// The picker draws its first frame top, sides, bottom and every later one bottom,
// sides, top.
enum class FrameOrder { top_first, bottom_first };

FramePosition draw_frame(int row, int column, int width, FrameOrder order);
// Blanks every piece of the frame; nothing for a frame that was not drawn.
void erase_frame(const std::optional<FramePosition>& frame);

}  // namespace kromat01
