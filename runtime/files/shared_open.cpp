/*
 * Prepares an open from a control block and carries it out so that the locks sit on the file the
 * name reaches. open_request stops at the first failure, checking name, mode and disk in that
 * order; open_shared opens, locks and then compares identities.
 */
#include "shared_open.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

#include "control_block_access.h"
#include "driver_errors.h"
#include "file_names.h"
#include "runtime/errors.h"

namespace rt::files {

std::uint16_t open_shared(const std::string& name, const ShareMode& mode, Fd& fd, dev_t& dev, ino_t& ino) {
    for (int attempt = 0;; ++attempt) {
        // A write-only mode also opens O_RDWR, because a shared lock needs a descriptor open for
        // reading.
        if (auto code = open_regular(name, mode.write ? O_RDWR : O_RDONLY, fd)) return code;
        if (auto code = acquire_share(fd.get(), mode)) {
            fd.reset();
            return code;
        }
        struct stat held {
        }, named{};
        if (::fstat(fd.get(), &held) != 0) {
            // Saved first, since closing the descriptor may change errno.
            const int error = errno;
            fd.reset();
            return code_for_errno(error);
        }
        // Another process may have committed a rewrite between the open and the locks.
        if (::stat(name.c_str(), &named) == 0 && named.st_ino == held.st_ino && named.st_dev == held.st_dev) {
            dev = held.st_dev;
            ino = held.st_ino;
            return err::none;
        }
        fd.reset();
        // Attempts 0 to 3 make four opens; a failed stat of the name counts as a mismatch too.
        if (attempt == 3) return err::file_in_use;
    }
}

std::optional<OpenRequest> open_request(const FileControlBlock& fcb, std::uint32_t mode_bits) {
    std::string name = fcb_file_name(fcb);
    if (!allowed_name(name)) return report(err::invalid_name, name), std::nullopt;
    auto mode = decode_open_mode(mode_bits);
    if (!mode) return report(err::invalid_access, name), std::nullopt;
    std::string existing;
    if (auto code = find_existing(name, existing)) return report(code, name), std::nullopt;
    return OpenRequest{std::move(name), *mode, std::move(existing)};
}

}  // namespace rt::files
