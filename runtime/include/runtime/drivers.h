#pragma once
// File drivers. Each driver has one entry, called with a function code, a file control
// block and the extra values of the function. Results: the error code (errors.h), a
// 32-bit value, or a text. The error file of every failure is the block's file name,
// unless it concerned another file (the catalog's key file, say).
//
// Both drivers:
// - Names have no directory part and are matched without regard to letter case (an exact
//   match first); a name with "/", a control character, "." / ".." or an empty stem gives
//   err::invalid_name and is never touched. create makes the file under the name as given
//   and never replaces one (err::file_exists).
// - open: modes as in open_mode, shared between processes; a conflicting holder gives
//   err::file_in_use. Opening a block again on the same file gives err::already_open and
//   changes nothing; a block open on another file is closed first.
// - Only regular files are used, and no call waits for one: a directory, FIFO, device,
//   socket or a link leading nowhere gives err::not_regular_file and is left as it is.
//   Running out of descriptors gives err::too_many_open_files.
// ZORRTM21: err::key_file_invalid from open leaves the block half open, good only for
//   rebuild_keys (needs write access and deny-write, e.g. exclusive) and close; a later open
//   of the block starts afresh. err::last_change_moved from open or rebuild_keys leaves it
//   open without the log's damaged last entry, whose bytes went to the file the error
//   names. create holds the new file in the normal mode until the block's next open takes
//   it over (or its close lets it go; the block is not open meanwhile), so of two processes
//   creating at once one gets the catalog and the other finds it in use; a failed create
//   leaves every file as it was. add makes the new record current, delete leaves none
//   current, forget_current forgets the current record, key_position is the current record's
//   place along the key from 1 ("1", "2", ...).
// ZORASCII: a file beyond text::max_file_size (256 MiB) gives err::file_too_large.
//   empty_file starts a rewrite that reaches the file whole when committed: on
//   close, the next open, remove_file, copy_file or rename_file, or halt/exit. A commit
//   that fails drops the rewrite (the file keeps its old content) and is the error of
//   the close, or of that next call, which then does nothing else. remove_file refuses a file another open holds
//   (err::file_in_use). copy_file keeps an existing target as it is and reports success
//   (copying a file onto itself is a no-op). rename_file gives the file named in the
//   block the new name in one step, closing the block first: it refuses a file that
//   another open holds (err::file_in_use) and never replaces one (err::file_exists,
//   whatever its letter case); a new name that differs only in letter case already
//   reaches the file, and nothing is renamed.
#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/control_blocks.h"

namespace rt {

namespace fn {
inline constexpr std::uint8_t open = 0x19;  // extra.number: mode
inline constexpr std::uint8_t create = 0x0A;
inline constexpr std::uint8_t rebuild_keys = 0x03;
inline constexpr std::uint8_t close = 0x07;
inline constexpr std::uint8_t file_name = 0x17;     // text; error code unchanged
inline constexpr std::uint8_t record_count = 0x20;  // value
inline constexpr std::uint8_t key_position = 0x3E;  // extra.key; text, empty without a current record
inline constexpr std::uint8_t add_record = 0x01;
inline constexpr std::uint8_t delete_record = 0x0B;
inline constexpr std::uint8_t update_record = 0x1E;
inline constexpr std::uint8_t duplicate_check = 0x39;  // extra.key; value nonzero for a duplicate
inline constexpr std::uint8_t forget_current = 0x10;   // extra.number: 0; no current record afterwards
inline constexpr std::uint8_t start_reading = 0x29;
inline constexpr std::uint8_t end_of_file = 0x0E;  // value nonzero when no line is left
inline constexpr std::uint8_t read_next = 0x18;
inline constexpr std::uint8_t empty_file = 0x0D;
inline constexpr std::uint8_t remove_file = 0x25;
inline constexpr std::uint8_t copy_file = 0x09;    // extra.name: the new name
inline constexpr std::uint8_t rename_file = 0x26;  // extra.name: the new name
// Reading along a key (the list box): each reads a record into the record buffer and
// makes it current, or sets err::no_record and leaves buffer and current record alone.
inline constexpr std::uint8_t key_first = 0x40;  // extra.key
inline constexpr std::uint8_t key_last = 0x41;
inline constexpr std::uint8_t key_next = 0x42;      // after the current record
inline constexpr std::uint8_t key_previous = 0x43;  // before the current record
inline constexpr std::uint8_t key_seek = 0x44;      // first record at or after the key value in the record buffer
}  // namespace fn

namespace open_mode {
inline constexpr std::uint32_t normal = 0x22;       // read and write, others may not write
inline constexpr std::uint32_t exclusive = 0x12;    // read and write, others may neither read nor write
inline constexpr std::uint32_t shared_read = 0x40;  // read, others may do anything
}  // namespace open_mode

struct DriverExtra {
    std::uint32_t number = 0;  // open mode, forget_current's zero
    Address key;               // key control block
    std::string_view name;     // copy-file's new name
};

struct DriverResult {
    std::uint32_t value = 0;
    std::string text;
};

using DriverEntry = DriverResult (*)(std::uint8_t function, FileControlBlock& fcb, const DriverExtra& extra);

DriverResult ZORRTM21(std::uint8_t function, FileControlBlock& fcb, const DriverExtra& extra);  // indexed files
DriverResult ZORASCII(std::uint8_t function, FileControlBlock& fcb, const DriverExtra& extra);  // text files

}  // namespace rt
