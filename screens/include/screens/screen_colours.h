#pragma once
// Colour sets that several screen records share.
#include "screens/screen_writer.h"

namespace screens::colours {

// Normal, focused, disabled, hot-key letter, hot-key letter when focused.
inline constexpr Colours button{0x17, 0x47, 0x18, 0x1F, 0x4F};
// Normal, focused, disabled, hot-key letter in both states.
inline constexpr Colours prompt{0x71, 0x74, 0x78, 0x7F, 0x7F};
// Normal lines, the highlighted line, disabled.
inline constexpr Colours list{0x30, 0x0F, 0x78};

}  // namespace screens::colours
