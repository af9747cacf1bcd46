#pragma once
// Opening a file by name with its share locks held on the file the name holds.
#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>

#include "runtime/control_blocks.h"

#include "os_file.h"
#include "share_lock.h"

namespace rt::files {

// Opens name for the mode's access (only a regular file, never waiting for one) and takes its share locks. A file
// replaced under the name between the open and the locks is opened again, a few times before err::file_in_use. On
// success fd holds the open and dev, ino name the file its locks sit on; on failure fd holds nothing. Returns 0 or the
// error code.
[[nodiscard]] std::uint16_t open_shared(const std::string& name, const ShareMode& mode, Fd& fd, dev_t& dev, ino_t& ino);

// What an open asks for: the block's file name, the decoded mode and the file on disk that
// the name reaches (empty when none does).
struct OpenRequest {
    std::string name;
    ShareMode mode;
    std::string existing;
};
// Checks the name and the mode bits of an open and looks for the file; reports
// err::invalid_name, err::invalid_access or the error of the search and gives nothing
// when the open cannot go on.
std::optional<OpenRequest> open_request(const FileControlBlock& fcb, std::uint32_t mode_bits);

}  // namespace rt::files
