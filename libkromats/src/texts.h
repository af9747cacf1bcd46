#pragma once
// The texts of the style files and the catalog in the forms the API hands out.
#include <string>
#include <string_view>

namespace libkromats {

// Code page 437 bytes without their trailing blanks, as UTF-8: the characters kromats
// shows for them (control bytes as the display's glyphs, byte 0 as a blank).
std::string shown_utf8(std::string_view cp437);

}  // namespace libkromats
