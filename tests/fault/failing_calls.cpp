/*
 * Interposes on C library calls for the fault tests. The wrappers that write, sync, rename, link
 * or truncate ask fails(), which first lets a waiting file appear and then counts the call against
 * its rule. The read wrappers ask cut_if_due() instead. A call that is not refused goes on to the
 * next definition that the dynamic linker finds. The settings are global to the process and last
 * until fail_nothing() clears them; only the flag of the cut is atomic.
 */
#include "failing_calls.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <string>

namespace fault_test {
namespace {

// With first 2 and last 3, call 1 passes, calls 2 and 3 fail, and call 4 passes again.
struct Rule {
    bool armed = false;
    int first = 0, last = 0, error = 0;
    int seen = 0;
};
// Indexed by Call, so count must stay the last enumerator.
Rule rules[int(Call::count)];

struct Cut {
    // Device and inode identify the file, so the cut still finds it through another descriptor or
    // after a rename.
    dev_t dev = 0;
    ino_t ino = 0;
    off_t offset = 0, size = 0;
};
Cut cut;
// The catalog's open reads from several threads: the cut is made by the one that takes it.
std::atomic<bool> cut_armed{false};

void cut_if_due(int fd, off_t offset) {
    struct stat st {};
    // The exchange comes last: a read of another file or offset leaves the cut armed, and of
    // several threads that match, one gets true.
    if (!cut_armed.load() || offset != cut.offset || ::fstat(fd, &st) != 0 || st.st_dev != cut.dev ||
        st.st_ino != cut.ino || !cut_armed.exchange(false))
        return;
    const pid_t other = ::fork();
    // This ftruncate is the wrapper below, so a rule for it applies here too, but the child counts
    // in its own copy of the rules.
    if (other == 0) ::_exit(::ftruncate(fd, cut.size) == 0 ? 0 : 1);
    int status = 0;
    // Waiting here means the cut is over before the caller's read starts.
    if (other > 0) ::waitpid(other, &status, 0);
}

struct Appearing {
    bool armed = false;
    Call call = Call::count;
    std::string name, content;
};
Appearing appearing;

void appear_if_due(Call call) {
    if (!appearing.armed || appearing.call != call) return;
    appearing.armed = false;
    // O_EXCL leaves a file that already has the name untouched.
    const int fd = ::open(appearing.name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return;
    const ssize_t written = ::write(fd, appearing.content.data(), appearing.content.size());
    (void)written;  // the test reads the file back
    ::close(fd);
}

// True when this call is to fail; errno is set then.
bool fails(Call call) {
    // Runs before errno is set, since its own system calls may change errno.
    appear_if_due(call);
    Rule& r = rules[int(call)];
    if (!r.armed) return false;
    ++r.seen;
    if (r.seen < r.first || r.seen > r.last) return false;
    errno = r.error;
    return true;
}

template <class Function>
Function real(const char* name) {
    // RTLD_NEXT skips this executable's own definition; finding that one would make the wrapper
    // call itself forever.
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

}  // namespace

const char* call_name(Call call) {
    switch (call) {
    case Call::write: return "write";
    case Call::fdatasync: return "fdatasync";
    case Call::fsync: return "fsync";
    case Call::rename: return "rename";
    case Call::link: return "link";
    case Call::ftruncate: return "ftruncate";
    default: return "?";
    }
}

void fail_calls(Call call, int first, int last, int error) { rules[int(call)] = Rule{true, first, last, error, 0}; }

void fail_nothing() {
    for (Rule& r : rules) r = Rule{};
    cut_armed = false;
    cut = Cut{};
    appearing = Appearing{};
}

void cut_before_read(const char* name, long offset, long size) {
    struct stat st {};
    // A name that cannot be examined leaves an earlier cut in force.
    if (::stat(name, &st) != 0) return;
    // The flag is down while the fields change and goes up last, so a thread that then sees it
    // true sees the new fields.
    cut_armed = false;
    cut = Cut{st.st_dev, st.st_ino, off_t(offset), off_t(size)};
    cut_armed = true;
}

void appear_before(Call call, const char* name, const char* content) {
    appearing = Appearing{true, call, name, content};
}

}  // namespace fault_test

using fault_test::Call;
using fault_test::cut_if_due;
using fault_test::fails;

extern "C" {

ssize_t pwrite(int fd, const void* data, size_t size, off_t offset) {
    static const auto next = fault_test::real<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite");
    return fails(Call::write) ? -1 : next(fd, data, size, offset);
}

ssize_t pwrite64(int fd, const void* data, size_t size, off64_t offset) {
    static const auto next = fault_test::real<ssize_t (*)(int, const void*, size_t, off64_t)>("pwrite64");
    // Shares its count with pwrite: one call of each makes numbers 1 and 2.
    return fails(Call::write) ? -1 : next(fd, data, size, offset);
}

ssize_t pread(int fd, void* data, size_t size, off_t offset) {
    static const auto next = fault_test::real<ssize_t (*)(int, void*, size_t, off_t)>("pread");
    // Only the starting offset is compared: a cut at 512 is not triggered by a read of 1024 bytes
    // from 0.
    cut_if_due(fd, offset);
    return next(fd, data, size, offset);
}

ssize_t pread64(int fd, void* data, size_t size, off64_t offset) {
    static const auto next = fault_test::real<ssize_t (*)(int, void*, size_t, off64_t)>("pread64");
    cut_if_due(fd, offset);
    return next(fd, data, size, offset);
}

int fdatasync(int fd) {
    static const auto next = fault_test::real<int (*)(int)>("fdatasync");
    return fails(Call::fdatasync) ? -1 : next(fd);
}

int fsync(int fd) {
    static const auto next = fault_test::real<int (*)(int)>("fsync");
    return fails(Call::fsync) ? -1 : next(fd);
}

int rename(const char* from, const char* to) noexcept {
    static const auto next = fault_test::real<int (*)(const char*, const char*)>("rename");
    return fails(Call::rename) ? -1 : next(from, to);
}

int renameat2(int from_dir, const char* from, int to_dir, const char* to, unsigned flags) noexcept {
    static const auto next = fault_test::real<int (*)(int, const char*, int, const char*, unsigned)>("renameat2");
    // Counted together with rename, under the same rule.
    return fails(Call::rename) ? -1 : next(from_dir, from, to_dir, to, flags);
}

int link(const char* from, const char* to) noexcept {
    static const auto next = fault_test::real<int (*)(const char*, const char*)>("link");
    return fails(Call::link) ? -1 : next(from, to);
}

int ftruncate(int fd, off_t length) noexcept {
    static const auto next = fault_test::real<int (*)(int, off_t)>("ftruncate");
    return fails(Call::ftruncate) ? -1 : next(fd, length);
}

}  // extern "C"
