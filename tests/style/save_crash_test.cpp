// A Save killed at any moment leaves the style file whole: its old content or its new
// content, never a part of either.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "style_scenario.h"
#include "support/workspace.h"

namespace {

using namespace style_test;

constexpr int element_count = 250;

std::string element_line(int n, int colour) {
    char line[64];
    std::snprintf(line, sizeof line, "%03d,%03d,%03d,Element number %d", n, colour, (n * 7) % 256, n);
    return line;
}

// Saves the style again and again, each time with the first element's colour one cell
// further along the grid, and writes a byte to the pipe after every Save.
[[noreturn]] void save_forever(int progress) {
    for (;;) {
        rt::headless::run(Script().keys("Alt+c Right Enter Alt+v"), kromats::program_image(), [] {
            kromats::data().STYLE_FILE_NAME = "BIG.sty";
            SELECT_STYLE();
        });
        const char tick = 1;
        if (::write(progress, &tick, 1) != 1) _exit(1);
    }
}

// Waits for n bytes from the child, at most a few seconds.
bool wait_for_saves(int fd, int n) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (n > 0) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, int(left.count())) <= 0) return false;
        char buffer[64];
        const ssize_t got = ::read(fd, buffer, std::size_t(std::min(n, 64)));
        if (got <= 0) return false;
        n -= int(got);
    }
    return true;
}

TEST(SaveCrashSafety, AChildKilledDuringSavesLeavesTheOldOrTheNewFileWhole) {
    test_support::Workspace ws;
    std::string content;
    for (int n = 1; n <= element_count; ++n) content += element_line(n, n == 1 ? 0 : n % 256) + "\n";
    ws.write("BIG.sty", content);
    const std::vector<std::string> original = lines_of(content);

    std::mt19937 random(20261222);
    int last_colour = 0, changes_seen = 0;
    for (int round = 0; round < 12; ++round) {
        int pipe_fds[2];
        ASSERT_EQ(::pipe(pipe_fds), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(pipe_fds[0]);
            save_forever(pipe_fds[1]);
        }
        ::close(pipe_fds[1]);
        const bool progressed = wait_for_saves(pipe_fds[0], int(random() % 3));
        // Somewhere inside the next Save, or between two.
        ::usleep(useconds_t(random() % 4000));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ::close(pipe_fds[0]);
        ASSERT_TRUE(progressed) << "the child stopped saving";

        const std::vector<std::string> now = lines_of(ws.read("BIG.sty"));
        ASSERT_EQ(now.size(), original.size()) << "round " << round << ": the file is not whole";
        for (std::size_t i = 1; i < now.size(); ++i)
            ASSERT_EQ(now[i], original[i]) << "round " << round << " line " << i + 1;
        ASSERT_EQ(now[0].size(), original[0].size()) << now[0];
        ASSERT_EQ(now[0].substr(0, 4), "001,");
        ASSERT_EQ(now[0].substr(7), original[0].substr(7));
        const int colour = std::stoi(now[0].substr(4, 3));
        if (colour != last_colour) ++changes_seen;
        last_colour = colour;
    }
    EXPECT_GT(changes_seen, 0) << "no Save completed in any round";
}

TEST(SaveCrashSafety, ASaveThatReturnedSurvivesACrashRightAfter) {
    // The program goes on after Save (back in the catalog list); a crash then must not
    // take back what the user saw saved.
    test_support::Workspace ws;
    ws.write("KEEP.sty", "* a comment\n1,31,7,Kept\n");
    int pipe_fds[2];
    ASSERT_EQ(::pipe(pipe_fds), 0);
    static int progress = -1;
    progress = pipe_fds[1];
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(pipe_fds[0]);
        rt::headless::run(Script().keys("Alt+c Right Enter Alt+v"), kromats::program_image(), [] {
            kromats::data().STYLE_FILE_NAME = "KEEP.sty";
            SELECT_STYLE();
            const char tick = 1;
            if (::write(progress, &tick, 1) != 1) _exit(1);
            for (;;) ::pause();
        });
        _exit(2);
    }
    ::close(pipe_fds[1]);
    const bool saved = wait_for_saves(pipe_fds[0], 1);
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(pipe_fds[0]);
    ASSERT_TRUE(saved) << "the child never came back from Save";
    EXPECT_EQ(ws.read("KEEP.sty"), "001,144,007,Kept\n");
}

}  // namespace
