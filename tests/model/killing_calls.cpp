#include "killing_calls.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/types.h>
#include <unistd.h>

namespace model_test {
namespace {

long counted = 0, kill_at = 0;
bool tear = false, no_syncs = false;

template <class Function>
Function real(const char* name) {
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

[[noreturn]] void die() {
    ::raise(SIGKILL);
    ::_exit(99);  // not reached
}

// True when this call is the one that tears: its first half is to be written, then die().
bool count_call(bool can_tear) {
    if (++counted != kill_at) return false;
    if (can_tear && tear) return true;
    die();
}

}  // namespace

void kill_at_call(long nth, bool torn) {
    counted = 0;
    kill_at = nth;
    tear = torn;
}
long calls_counted() { return counted; }
void skip_syncs(bool skip) { no_syncs = skip; }

}  // namespace model_test

using model_test::count_call;
using model_test::die;
using model_test::real;

extern "C" {

ssize_t pwrite(int fd, const void* data, size_t size, off_t offset) {
    static const auto next = real<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite");
    if (count_call(size > 1)) {
        (void)next(fd, data, size / 2, offset);
        die();
    }
    return next(fd, data, size, offset);
}

ssize_t pwrite64(int fd, const void* data, size_t size, off64_t offset) {
    static const auto next = real<ssize_t (*)(int, const void*, size_t, off64_t)>("pwrite64");
    if (count_call(size > 1)) {
        (void)next(fd, data, size / 2, offset);
        die();
    }
    return next(fd, data, size, offset);
}

int fdatasync(int fd) {
    static const auto next = real<int (*)(int)>("fdatasync");
    count_call(false);
    return model_test::no_syncs ? 0 : next(fd);
}

int fsync(int fd) {
    static const auto next = real<int (*)(int)>("fsync");
    count_call(false);
    return model_test::no_syncs ? 0 : next(fd);
}

int rename(const char* from, const char* to) noexcept {
    static const auto next = real<int (*)(const char*, const char*)>("rename");
    count_call(false);
    return next(from, to);
}

int renameat2(int from_dir, const char* from, int to_dir, const char* to, unsigned flags) noexcept {
    static const auto next = real<int (*)(int, const char*, int, const char*, unsigned)>("renameat2");
    count_call(false);
    return next(from_dir, from, to_dir, to, flags);
}

int link(const char* from, const char* to) noexcept {
    static const auto next = real<int (*)(const char*, const char*)>("link");
    count_call(false);
    return next(from, to);
}

int unlink(const char* name) noexcept {
    static const auto next = real<int (*)(const char*)>("unlink");
    count_call(false);
    return next(name);
}

int ftruncate(int fd, off_t length) noexcept {
    static const auto next = real<int (*)(int, off_t)>("ftruncate");
    count_call(false);
    return next(fd, length);
}

}  // extern "C"

// Under AddressSanitizer, memory read before it is written reads as zeros, as a fresh page
// does in the plain build: the sanitizer's own fill (0xBE) sorts above every key, and so
// hides a key block left empty, whose stale first key a search then reads.
extern "C" __attribute__((visibility("default"), used)) const char* __asan_default_options() {
    return "malloc_fill_byte=0";
}
