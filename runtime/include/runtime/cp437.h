#pragma once
// Code page 437, the display's character set, and its Unicode equivalents.
#include <cstdint>
#include <string>
#include <string_view>

namespace rt::cp437 {

// The Unicode character a code page 437 byte shows. Byte 0 shows as a blank.
char32_t to_unicode(std::uint8_t c);
// The code page 437 byte for a Unicode character; -1 when the code page has none.
int from_unicode(char32_t u);

void append_utf8(std::string& out, char32_t u);

}  // namespace rt::cp437
