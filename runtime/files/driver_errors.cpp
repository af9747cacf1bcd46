/*
 * Gives driver codes their texts and passes them to the runtime's error state, falling back on the
 * core's text for codes not listed here.
 */
#include "driver_errors.h"

#include "runtime/errors.h"

namespace rt::files {

std::string_view driver_error_text(std::uint16_t code) {
    // The codes the core has no text for yet get the drivers' own.
    switch (code) {
    case err::invalid_function: return "Invalid Function";
    case err::invalid_access: return "Invalid Open Mode";
    case err::file_exists: return "File Already Exists";
    default: return error_text_for(code);
    }
}

std::uint16_t report(std::uint16_t code, std::string_view file, std::string_view text) {
    if (code == err::none) {
        clear_error();
    } else {
        // A caller's own text wins; an empty one selects the standard text for the code.
        set_error(code, file, text.empty() ? driver_error_text(code) : text);
    }
    return code;
}

DriverResult reported(std::uint16_t code, std::string_view file, std::string_view text) {
    report(code, file, text);
    return {};
}

}  // namespace rt::files
