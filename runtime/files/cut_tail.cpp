/*
 * Saves a span of bytes under a fresh, time-stamped name. Candidate names are tried until an
 * exclusive create succeeds; then the bytes are written, the data synced and the directory synced,
 * in that order. The first failure among those steps removes the new file and returns its code, so
 * the caller's name is set only after all three succeed.
 */
#include "cut_tail.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>

#include "os_file.h"
#include "runtime/errors.h"

namespace rt::files::catalog {

namespace {
std::string cut_name(const std::string& name, int attempt) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    // Built with snprintf: GCC 12 at -O3 warns falsely on short string concatenations.
    char suffix[48];
    if (attempt > 1) std::snprintf(suffix, sizeof suffix, ".cut-%s-%d", stamp, attempt);
    else std::snprintf(suffix, sizeof suffix, ".cut-%s", stamp);
    return name + suffix;
}
}  // namespace

std::uint16_t keep_cut_bytes(const std::string& name, std::span<const std::uint8_t> bytes, std::string& written) {
    for (int attempt = 1; attempt <= 100; ++attempt) {
        const std::string candidate = cut_name(name, attempt);
        // O_EXCL: an earlier cut, or anything else under the name, is never written over.
        Fd fd(::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
        if (!fd.valid()) {
            if (errno == EEXIST) continue;
            return code_for_errno(errno);
        }
        std::uint16_t code = write_at(fd.get(), bytes, 0);
        if (!code) code = sync_data(fd.get());
        // Syncing the data does not cover the new directory entry, so a crash could still lose the
        // name without this.
        if (!code) code = sync_directory();
        if (code) {
            ::unlink(candidate.c_str());
            return code;
        }
        written = candidate;
        return err::none;
    }
    // All 100 candidate names were taken.
    return err::file_exists;
}

}  // namespace rt::files::catalog
