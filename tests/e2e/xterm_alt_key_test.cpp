// The real kromats in a stock xterm (under Xvfb), typed into with xdotool as a user
// types: with xterm's default resources (metaSendsEscape false, eightBitInput true) Alt+A
// arrives as "á" unless the program sets xterm's Alt modes for the session, and Cancel
// on the catalog never came.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "catalog_reader.h"
#include "e2e_paths.h"
#include "support/workspace.h"
#include "tmux_session.h"

extern char** environ;

namespace e2e {
namespace {

using namespace std::chrono_literals;

// A process started here and ended (SIGTERM) when the test is done with it.
class Started {
public:
    Started(std::vector<std::string> argv, const std::vector<std::string>& extra_env, int output_fd = -1) {
        std::vector<std::string> env;
        for (char** e = environ; *e != nullptr; ++e) env.emplace_back(*e);
        env.insert(env.end(), extra_env.begin(), extra_env.end());
        std::vector<char*> args, envp;
        for (std::string& a : argv) args.push_back(a.data());
        args.push_back(nullptr);
        for (std::string& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        if (output_fd >= 0) posix_spawn_file_actions_adddup2(&actions, output_fd, 3);
        if (posix_spawnp(&pid_, args[0], &actions, nullptr, args.data(), envp.data()) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~Started() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGTERM);
        int status = 0;
        ::waitpid(pid_, &status, 0);
    }
    Started(const Started&) = delete;
    Started& operator=(const Started&) = delete;
    bool started() const { return pid_ > 0; }

private:
    pid_t pid_ = -1;
};

// Xvfb on a display it picks itself: its number, or empty when it did not start.
std::string display_of(int read_fd) {
    std::string number;
    pollfd p{read_fd, POLLIN, 0};
    const auto end = std::chrono::steady_clock::now() + 10s;
    while (std::chrono::steady_clock::now() < end && number.find('\n') == std::string::npos) {
        if (::poll(&p, 1, 100) <= 0) continue;
        char buf[32];
        const ssize_t n = ::read(read_fd, buf, sizeof buf);
        if (n <= 0) break;
        number.append(buf, std::size_t(n));
    }
    if (number.find('\n') == std::string::npos) return {};
    return ":" + number.substr(0, number.find('\n'));
}

// Whether the process reads its terminal key by key now (ncurses has set it up).
bool reads_keys(pid_t pid) {
    const int fd = ::open(("/proc/" + std::to_string(pid) + "/fd/0").c_str(), O_RDONLY | O_NOCTTY);
    if (fd < 0) return false;
    termios t{};
    const bool raw = ::tcgetattr(fd, &t) == 0 && !(t.c_lflag & ICANON);
    ::close(fd);
    return raw;
}

template <typename Pred>
bool within(std::chrono::milliseconds deadline, Pred pred) {
    const auto end = std::chrono::steady_clock::now() + deadline;
    while (!pred()) {
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(50ms);  // polling interval, not a wait for the program
    }
    return true;
}

TEST(KromatsInXterm, AltLetterPressesTheButtonWithXtermsDefaultResources) {
    for (const char* tool : {"Xvfb", "xterm", "xdotool"})
        if (!installed(std::string("command -v ") + tool + " >/dev/null")) GTEST_SKIP() << tool << " is not installed";
    test_support::Workspace scratch, ws;
    copy_example_workspace(ws.path());
    const std::filesystem::path pid_file = scratch.path() / "pid", status_file = scratch.path() / "status";

    int displayfd[2];
    ASSERT_EQ(::pipe(displayfd), 0);
    Started xvfb({"Xvfb", "-displayfd", "3", "-nolisten", "tcp", "-screen", "0", "800x600x24"}, {}, displayfd[1]);
    ::close(displayfd[1]);
    const std::string display = display_of(displayfd[0]);
    ::close(displayfd[0]);
    ASSERT_TRUE(xvfb.started() && !display.empty()) << "Xvfb did not start";

    // The program's pid and exit status through files, from the shell xterm runs.
    const std::string inner = "echo $$ >" + shell_quoted(pid_file.string()) + "; cd " +
                              shell_quoted(ws.path().string()) + " && exec " + shell_quoted(binary().string());
    const std::string command = "sh -c " + shell_quoted(inner) + "; echo $? >" + shell_quoted(status_file.string());
    Started xterm({"xterm", "-xrm", "XTerm*metaSendsEscape: false", "-xrm", "XTerm*eightBitInput: true", "-geometry",
                   "80x25", "-e", "sh", "-c", command},
                  {"DISPLAY=" + display, "LANG=C.UTF-8", "LC_ALL=C.UTF-8", "TERM=xterm-256color"});
    ASSERT_TRUE(xterm.started());
    ASSERT_TRUE(within(10s, [&] {
        const std::string pid = file_bytes(pid_file);
        return !pid.empty() && reads_keys(std::stoi(pid));
    })) << "kromats did not start in xterm";
    std::this_thread::sleep_for(300ms);  // the first frame and xterm's modes follow at once

    const std::string xdotool = "DISPLAY=" + display + " xdotool ";
    const CommandResult focused = run(xdotool + "search --class xterm windowfocus --sync");
    ASSERT_EQ(focused.status, 0) << focused.output;
    run(xdotool + "key alt+a");  // Cancel on the catalog list ends the program
    EXPECT_TRUE(within(10s, [&] { return !file_bytes(status_file).empty(); })) << "Alt+A did not end kromats";
    EXPECT_EQ(file_bytes(status_file), "0\n");
}

}  // namespace
}  // namespace e2e
