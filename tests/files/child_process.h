#pragma once
// Another process for sharing tests: a forked child that runs its steps one at a time when
// the parent asks, reporting each step's code, and ends when the parent lets it go.
// Fork before opening anything in the parent: a child shares the parent's open files.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace files_test {

class ChildProcess {
public:
    using Step = std::function<std::uint16_t()>;

    explicit ChildProcess(std::vector<Step> steps) {
        int to_child[2], from_child[2];
        if (::pipe(to_child) != 0 || ::pipe(from_child) != 0) {
            ADD_FAILURE() << "pipe";
            return;
        }
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(to_child[1]);
            ::close(from_child[0]);
            for (Step& step : steps) {
                char go = 0;
                if (::read(to_child[0], &go, 1) != 1) ::_exit(0);
                std::uint16_t code = step();
                if (::write(from_child[1], &code, sizeof code) != sizeof code) ::_exit(1);
            }
            char rest = 0;
            while (::read(to_child[0], &rest, 1) == 1) {}
            ::_exit(0);
        }
        ::close(to_child[0]);
        ::close(from_child[1]);
        command_ = to_child[1];
        reply_ = from_child[0];
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    std::uint16_t step() {
        char go = 1;
        std::uint16_t code = 0xFFFF;
        if (::write(command_, &go, 1) != 1 || ::read(reply_, &code, sizeof code) != sizeof code) {
            ADD_FAILURE() << "child process did not answer";
        }
        return code;
    }

    // Lets the child end (its files close with it) and waits for it.
    void finish() {
        if (pid_ <= 0) return;
        ::close(command_);
        ::close(reply_);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        pid_ = -1;
    }
    ~ChildProcess() { finish(); }

private:
    pid_t pid_ = -1;
    int command_ = -1;
    int reply_ = -1;
};

}  // namespace files_test
