#pragma once
// Open modes shared between processes. The access and sharing of an open mode are kept as
// open-file-description locks (F_OFD_SETLK) on four lock bytes far beyond any data, so
// they belong to the open file itself: another close of the same file in this process
// does not drop them, and every open of the file is a holder of its own.
//
// Each holder keeps a shared lock on the bytes for what it does (read, write) and what it
// denies (read, write). An open first takes its own bytes and then looks for conflicting
// holders; on a conflict it gives its bytes back. Two opens racing may both see each other
// and both back off (never both succeed), so a conflict is retried a few times after a
// short random pause before the open is refused.
#include <cstdint>
#include <optional>

namespace rt::files {

struct ShareMode {
    bool read = false;
    bool write = false;
    bool deny_read = false;
    bool deny_write = false;
    friend bool operator==(const ShareMode&, const ShareMode&) = default;
};

// Access in bits 0-2 (0 read, 1 write, 2 both), sharing in bits 4-6 (1 deny all, 2 deny
// write, 3 deny read, 4 deny none; 0, the compatibility mode, counts as deny none).
std::optional<ShareMode> decode_open_mode(std::uint32_t mode);

// Takes the mode's lock bytes on fd: 0, err::file_in_use, or another error code.
[[nodiscard]] std::uint16_t acquire_share(int fd, const ShareMode& mode);
void release_share(int fd);

// True when some other open file description holds any lock byte (the file is in use).
bool held_by_others(int fd);

}  // namespace rt::files
