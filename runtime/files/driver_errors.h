#pragma once
// Error reporting shared by the drivers: every code a driver sets goes out with its text
// and, where a file was involved, the file's name.
#include <cstdint>
#include <string_view>

#include "runtime/drivers.h"

namespace rt::files {

std::string_view driver_error_text(std::uint16_t code);

// Sets the runtime's error state for `code` (0 clears it), with the code's own text unless
// `text` says more; returns code.
std::uint16_t report(std::uint16_t code, std::string_view file = {}, std::string_view text = {});

// report() for a driver function that answers nothing else: the empty result.
DriverResult reported(std::uint16_t code, std::string_view file = {}, std::string_view text = {});

}  // namespace rt::files
