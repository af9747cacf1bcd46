#pragma once
// The runtime's pending error, worded for standard error.
#include <string_view>

#include "outcome.h"

namespace kromats_style {

// "COLORS is in use" when another process holds the file, else the file and the driver's
// error text ("BLUE.sty: File Not Found"), or the text alone when no file was involved.
Refusal driver_refusal();

// The same for a file the tool names itself (the error's own file may be another one).
Refusal driver_refusal(std::string_view file);

}  // namespace kromats_style
