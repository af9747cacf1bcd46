#pragma once
// The English names of the colours and of attribute bytes (the foreground in bits 0-3,
// the background in bits 4-7).
#include <cstdint>
#include <string>
#include <string_view>

namespace kromat04 {

// "Black" .. "Light White" for 0..15; "" outside.
std::string_view colour_name(int index);

// "Light Cyan on Blue" for 0x1B: foreground, " on ", background.
std::string attribute_name(std::uint8_t attribute);

}  // namespace kromat04
