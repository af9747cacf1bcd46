#include "pty_session.h"

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <string>

#include "bench_workspace.h"

namespace bench {

namespace {
using Clock = std::chrono::steady_clock;

std::filesystem::path own_directory() {
    std::error_code ec;
    auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::current_path() : self.parent_path();
}
}  // namespace

std::filesystem::path kromats_binary() { return own_directory() / "kromats"; }
std::filesystem::path plain_screen_binary() { return own_directory() / "kromats_bench_plain_screen"; }
std::filesystem::path example_workspace() { return own_directory().parent_path() / "examples" / "workspace"; }

std::filesystem::path example_workspace_copy() {
    static std::filesystem::path dir;
    if (dir.empty()) {
        dir = fixture_dir("workspace");
        for (const auto& entry : std::filesystem::directory_iterator(example_workspace()))
            std::filesystem::copy_file(entry.path(), dir / entry.path().filename(),
                                       std::filesystem::copy_options::overwrite_existing);
    }
    return dir;
}

PtySession::PtySession(const std::filesystem::path& binary, const std::filesystem::path& dir,
                       const std::vector<std::string>& arguments) {
    std::vector<char*> argv{const_cast<char*>(binary.c_str())};
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    winsize size{25, 80, 0, 0};
    started_ = Clock::now();
    pid_ = ::forkpty(&master_, nullptr, nullptr, &size);
    if (pid_ == 0) {
        if (::chdir(dir.c_str()) != 0) ::_exit(126);
        ::setenv("TERM", "xterm-256color", 1);
        ::setenv("LANG", "C.UTF-8", 1);
        ::setenv("LC_ALL", "C.UTF-8", 1);
        ::execv(binary.c_str(), argv.data());
        ::_exit(127);
    }
    if (pid_ < 0) master_ = -1;
}

PtySession::~PtySession() {
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) ::close(master_);
}

void PtySession::send(std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = ::write(master_, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        bytes.remove_prefix(std::size_t(n));
    }
}

Burst PtySession::read_burst(std::chrono::milliseconds quiet, std::chrono::milliseconds limit) {
    Burst burst;
    const auto give_up = Clock::now() + limit;
    char buf[65536];
    for (;;) {
        auto now = Clock::now();
        if (now >= give_up) break;
        auto wait = std::min<Clock::duration>(quiet, give_up - now);
        pollfd p{master_, POLLIN, 0};
        int ready = ::poll(&p, 1, int(std::chrono::duration_cast<std::chrono::milliseconds>(wait).count()));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) {
            if (burst.bytes > 0) break;  // quiet after output: the frame is complete
            continue;                    // nothing yet: keep waiting up to the limit
        }
        ssize_t n = ::read(master_, buf, sizeof buf);
        if (n <= 0) break;  // the program ended
        burst.data.append(buf, std::size_t(n));
        burst.bytes += std::size_t(n);
        burst.last_byte = Clock::now();
    }
    return burst;
}

Burst PtySession::read_until(const std::function<bool(std::string_view chunk)>& enough,
                             std::chrono::milliseconds limit) {
    Burst burst;
    const auto give_up = Clock::now() + limit;
    char buf[65536];
    for (;;) {
        const auto now = Clock::now();
        if (now >= give_up) break;
        pollfd p{master_, POLLIN, 0};
        const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(give_up - now).count() + 1;
        int ready = ::poll(&p, 1, int(wait));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) continue;
        ssize_t n = ::read(master_, buf, sizeof buf);
        if (n <= 0) break;  // the program ended
        const auto came = Clock::now();
        burst.data.append(buf, std::size_t(n));
        burst.bytes += std::size_t(n);
        burst.last_byte = came;
        if (enough(std::string_view(buf, std::size_t(n)))) break;
    }
    return burst;
}

long PtySession::peak_rss_kib() const {
    std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
    }
    return -1;
}

bool PtySession::wait_for_end(std::chrono::milliseconds limit) {
    const auto give_up = Clock::now() + limit;
    char buf[4096];
    while (Clock::now() < give_up) {
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            return true;
        }
        pollfd p{master_, POLLIN, 0};
        if (::poll(&p, 1, 20) > 0 && ::read(master_, buf, sizeof buf) <= 0) ::usleep(5000);
    }
    return false;
}

}  // namespace bench
