/*
 * Turns the runtime's pending error into a Refusal that carries both the full message and the
 * driver's text alone.
 */
#include "driver_refusal.h"

#include <string>

#include "display_text.h"
#include "runtime/errors.h"

namespace kromats_style {

Refusal driver_refusal() { return driver_refusal(rt::error_file()); }

Refusal driver_refusal(std::string_view file) {
    const std::string shown = shown_name(file);
    const std::string text = rt::error_text();
    // Without a file name "is in use" would lack its subject, so the driver's text serves then.
    if (rt::error_code() == rt::err::file_in_use && !shown.empty()) return {shown + " is in use", text};
    return {shown.empty() ? text : shown + ": " + text, text};
}

}  // namespace kromats_style
