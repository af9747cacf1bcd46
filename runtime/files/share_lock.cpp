/*
 * Expresses an open's access and sharing wishes as one-byte shared locks and finds clashes by
 * asking whether a write lock on the opposing byte would be refused. acquire_share locks first and
 * probes second; the reverse order would let two racing opens both find the bytes free. The locks
 * live in the kernel with the open file description, so releasing needs only the descriptor.
 */
#include "share_lock.h"

#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <random>

#include "os_file.h"
#include "runtime/errors.h"

namespace rt::files {

namespace {
constexpr off_t lock_base = off_t(1) << 40;
enum Byte : off_t { reading = 0, writing = 1, denying_read = 2, denying_write = 3, byte_count = 4 };

int lock(int fd, short type, off_t start, off_t length) {
    struct flock fl {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = lock_base + start;
    fl.l_len = length;
    // The F_OFD commands require a zero pid and fail with EINVAL otherwise.
    fl.l_pid = 0;
    while (::fcntl(fd, F_OFD_SETLK, &fl) != 0) {
        if (errno != EINTR) return errno;
    }
    return 0;
}

// Whether another open file description holds a lock on this byte.
bool others_hold(int fd, off_t byte) {
    struct flock fl {};
    // Probing with F_WRLCK meets even the shared locks holders keep; F_RDLCK would pass beside
    // them. Locks of fd's own description never count.
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = lock_base + byte;
    fl.l_len = 1;
    fl.l_pid = 0;
    if (::fcntl(fd, F_OFD_GETLK, &fl) != 0) return true;  // cannot tell: assume in use
    return fl.l_type != F_UNLCK;
}

void pause_briefly() {
    static std::minstd_rand generator(std::random_device{}());
    // From 1 ms to just under 5 ms.
    timespec ts{0, long(1'000'000 + generator() % 4'000'000)};
    ::nanosleep(&ts, nullptr);
}
}  // namespace

std::optional<ShareMode> decode_open_mode(std::uint32_t mode) {
    ShareMode m;
    switch (mode & 0x7) {
    case 0: m.read = true; break;
    case 1: m.write = true; break;
    case 2: m.read = m.write = true; break;
    default: return std::nullopt;
    }
    switch ((mode >> 4) & 0x7) {
    case 0:
    case 4: break;
    case 1: m.deny_read = m.deny_write = true; break;
    case 2: m.deny_write = true; break;
    case 3: m.deny_read = true; break;
    default: return std::nullopt;
    }
    // Mode 0x12 reads, writes and denies both; 0x08 and 0x100 pass both switches and are refused
    // only here.
    if ((mode & ~std::uint32_t(0x77)) != 0 || (mode & 0x8) != 0) return std::nullopt;
    return m;
}

std::uint16_t acquire_share(int fd, const ShareMode& mode) {
    const bool wanted[byte_count] = {mode.read, mode.write, mode.deny_read, mode.deny_write};
    constexpr int attempts = 6;
    for (int attempt = 0; attempt < attempts; ++attempt) {
        for (off_t b = 0; b < byte_count; ++b) {
            if (!wanted[b]) continue;
            if (int error = lock(fd, F_RDLCK, b, 1)) {
                // Drops the bytes taken earlier in this loop; unlocking one not held is harmless.
                release_share(fd);
                return code_for_errno(error);
            }
        }
        bool conflict = (mode.read && others_hold(fd, denying_read)) ||
                        (mode.write && others_hold(fd, denying_write)) ||
                        (mode.deny_read && others_hold(fd, reading)) || (mode.deny_write && others_hold(fd, writing));
        if (!conflict) return err::none;
        release_share(fd);
        // No pause follows the sixth and last attempt.
        if (attempt + 1 < attempts) pause_briefly();
    }
    return err::file_in_use;
}

void release_share(int fd) { lock(fd, F_UNLCK, 0, byte_count); }

bool held_by_others(int fd) {
    for (off_t b = 0; b < byte_count; ++b) {
        if (others_hold(fd, b)) return true;
    }
    return false;
}

}  // namespace rt::files
