// The runtime's error state: one code, text and file for the whole program.
#include "runtime/errors.h"

namespace rt {
namespace {

struct ErrorTexts {
    std::string text;
    std::string file;
};

// Built at first use, so it does not depend on the order in which static objects are initialised.
// There is no lock here; the library's visits keep their calls apart with runtime_lock.
ErrorTexts& texts() {
    static ErrorTexts t;
    return t;
}

}  // namespace

// The views lead to string literals and stay valid. Only err::none gives an empty text; a code not
// listed gives "Unknown Error".
std::string_view error_text_for(std::uint16_t code) {
    switch (code) {
    case err::none: return "";
    case err::invalid_function: return "Invalid Function";
    case err::file_not_found: return "File Not Found";
    case err::too_many_open_files: return "Too Many Open Files";
    case err::access_denied: return "Access Denied";
    case err::invalid_access: return "Invalid Open Mode";
    case err::entry_not_found: return "Entry Not Found";
    case err::file_in_use: return "File In Use";
    case err::no_record: return "No Record Available";
    case err::disk_full: return "Disk Full";
    case err::duplicate_key: return "Creates Duplicate Key";
    case err::io_error: return "Input/Output Error";
    case err::key_file_invalid: return "Key File Must Be Rebuilt";
    case err::fatal_file_error: return "Fatal File Error";
    case err::last_change_moved: return "Damaged Last Change Moved Aside";
    case err::last_change_unread: return "Damaged Last Change Not Read";
    case err::file_too_large: return "File Too Large";
    case err::not_regular_file: return "Not A Regular File";
    case err::already_open: return "File Already Open";
    case err::not_open: return "File Not Open";
    case err::link_not_followed: return "Link Not Followed";
    case err::file_exists: return "File Already Exists";
    case err::invalid_name: return "Invalid File Name";
    default: return "Unknown Error";
    }
}

// While texts_held is false the strings left from an earlier error are ignored and both functions
// return an empty one.
std::string error_text() { return error_state::texts_held ? texts().text : std::string(); }
std::string error_file() { return error_state::texts_held ? texts().file : std::string(); }

void set_error(std::uint16_t code, std::string_view file, std::string_view text) {
    ErrorTexts& t = texts();
    error_state::code = code;
    // A text passed in replaces the standard one: a missing queue entry 5 reads "Queue entry 5 not
    // found" instead of "Entry Not Found", under the same code.
    t.text = text.empty() ? std::string(error_text_for(code)) : std::string(text);
    t.file = std::string(file);
    // Raised last, once both strings are in place.
    error_state::texts_held = true;
}

}  // namespace rt
