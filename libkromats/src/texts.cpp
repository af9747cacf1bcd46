/*
 * Converts code page 437 text to UTF-8, byte by byte.
 */
#include "texts.h"

#include <cstdint>

#include "runtime/cp437.h"
#include "runtime/text.h"

namespace libkromats {

std::string shown_utf8(std::string_view cp437) {
    std::string out;
    // The cast keeps bytes from 0x80 up from turning negative where char is signed.
    for (char c : rt::clip(cp437)) rt::cp437::append_utf8(out, rt::cp437::to_unicode(static_cast<std::uint8_t>(c)));
    return out;
}

}  // namespace libkromats
