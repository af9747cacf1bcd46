#pragma once
// Leaves this process without a free file descriptor while the object lives: the limit is
// lowered and every descriptor below it taken, so the next open fails with EMFILE.
#include <sys/resource.h>
#include <unistd.h>

#include <vector>

namespace test_support {

class NoFreeDescriptors {
public:
    NoFreeDescriptors() {
        ::getrlimit(RLIMIT_NOFILE, &saved_);
        rlimit lower = saved_;
        lower.rlim_cur = 64;
        ::setrlimit(RLIMIT_NOFILE, &lower);
        for (int fd; (fd = ::dup(STDERR_FILENO)) >= 0;) taken_.push_back(fd);
    }
    ~NoFreeDescriptors() {
        for (int fd : taken_) ::close(fd);
        ::setrlimit(RLIMIT_NOFILE, &saved_);
    }
    NoFreeDescriptors(const NoFreeDescriptors&) = delete;
    NoFreeDescriptors& operator=(const NoFreeDescriptors&) = delete;

private:
    rlimit saved_{};
    std::vector<int> taken_;
};

}  // namespace test_support
