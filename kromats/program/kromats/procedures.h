#pragma once
// The program's procedures. The exported ones carry their names as linker symbols;
// OPEN_FILE, REPORT_ERROR and SHOW_MESSAGE belong to the program module only.
#include <cstdint>
#include <optional>
#include <string_view>

#include "kromats/exported_name.h"
#include "runtime/control_blocks.h"
#include "runtime/drivers.h"

extern "C" {
KROMATS_EXPORTED void SELECT_MODIFY();  // kromat05: the catalog list, root procedure
KROMATS_EXPORTED void ADD_STYLE();      // kromat02: the record form; request in the key code
KROMATS_EXPORTED void SELECT_STYLE();   // kromat03: the element list of STYLE_FILE_NAME
KROMATS_EXPORTED std::int16_t CREATE_SCHEME(std::int16_t attribute);  // kromat01: the colour picker
KROMATS_EXPORTED void SELECT_COLOR(std::int16_t position);  // kromat04: grid position -> COLOR_BYTE, COLOR_NAME
}

namespace kromats {
// Returns only with the file open; otherwise ends the program.
void OPEN_FILE(rt::DriverEntry driver, rt::FileControlBlock& fcb);
// Shows the pending error with its cause (none: std::nullopt) in the stop box; false when no error was pending.
bool REPORT_ERROR(std::optional<std::string_view> cause);
// Shows MESSAGE_LINE1..3 centred, waits for Ok, leaves them blank.
void SHOW_MESSAGE();
}  // namespace kromats
