#pragma once
// The runtime's error state: the code of the last operation (0 = none), its text and
// the file it concerned. Every runtime and driver operation sets it as it documents.
#include <cstdint>
#include <string>
#include <string_view>

namespace rt {

namespace err {
inline constexpr std::uint16_t none = 0;
inline constexpr std::uint16_t invalid_function = 1;     // a function code the driver does not have
inline constexpr std::uint16_t file_not_found = 2;       // the program creates the file
inline constexpr std::uint16_t too_many_open_files = 4;  // the process or the system is out of descriptors
inline constexpr std::uint16_t invalid_access = 12;      // an open mode outside the encoding
inline constexpr std::uint16_t access_denied = 5;        // permissions, read-only file
inline constexpr std::uint16_t entry_not_found = 30;     // queue entry that does not exist
inline constexpr std::uint16_t no_record = 33;           // no current record / end of key
inline constexpr std::uint16_t file_in_use = 32;         // held by another process
inline constexpr std::uint16_t disk_full = 39;
inline constexpr std::uint16_t duplicate_key = 40;
inline constexpr std::uint16_t io_error = 41;  // any other operating system failure
inline constexpr std::uint16_t key_file_invalid = 46;
inline constexpr std::uint16_t fatal_file_error = 47;
// Open of a catalog whose last change was damaged: it was cut off and its bytes moved to
// the file the error names; the catalog is open without it.
inline constexpr std::uint16_t last_change_moved = 48;
// The same seen by an open that only reads: the catalog is open without the damaged last
// change, which stays where it is; the open's result value is the entry's offset.
inline constexpr std::uint16_t last_change_unread = 51;
inline constexpr std::uint16_t file_too_large = 49;    // larger than a file of its kind can be
inline constexpr std::uint16_t not_regular_file = 50;  // a directory, FIFO, device, socket or broken link
inline constexpr std::uint16_t already_open = 52;      // counts as a successful open
inline constexpr std::uint16_t not_open = 53;
// A rewrite through a symbolic link that neither the user running the program nor the
// owner of the link's directory owns: the link is not followed.
inline constexpr std::uint16_t link_not_followed = 54;
inline constexpr std::uint16_t file_exists = 80;    // a create that would replace an existing file
inline constexpr std::uint16_t invalid_name = 123;  // a name that could leave the directory
}  // namespace err

// The short text for a code ("File Not Found", "Access Denied", ...).
std::string_view error_text_for(std::uint16_t code);  // "" for 0, "Unknown Error" for a code not listed here

// The code is read and cleared after every operation, several times for each line of a
// style file that is read or saved: it and whether the texts hold anything are plain
// constant-initialised values, read and cleared inline; the texts are only reached when
// they hold something.
namespace error_state {
inline constinit std::uint16_t code = err::none;
inline constinit bool texts_held = false;
}  // namespace error_state

inline std::uint16_t error_code() { return error_state::code; }
std::string error_text();  // the text of the last error; empty when there is none
std::string error_file();  // the file of the last error; empty when none was involved

// Sets code, text (default: error_text_for(code)) and file.
void set_error(std::uint16_t code, std::string_view file = {}, std::string_view text = {});
inline void clear_error() {
    error_state::code = err::none;
    error_state::texts_held = false;
}

}  // namespace rt
