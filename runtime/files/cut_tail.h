#pragma once
// Bytes cut off the end of a catalog's data file are never destroyed: they are kept in a
// file of their own beside it, "<name>.cut-<local time>", for the user to look at.
#include <cstdint>
#include <span>
#include <string>

namespace rt::files::catalog {

// Writes `bytes` to a new file "<name>.cut-YYYYMMDD-HHMMSS" ("-2", "-3", ... appended while
// that name is taken), synced with its directory entry; `written` then names it. Returns 0
// or the error code (nothing is left behind then).
[[nodiscard]] std::uint16_t keep_cut_bytes(const std::string& name, std::span<const std::uint8_t> bytes,
                                           std::string& written);

}  // namespace rt::files::catalog
