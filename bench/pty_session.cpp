/*
 * Runs a program on a pseudo-terminal, keeping the master end here to send keys and to read and
 * time the output. The constructor spawns the child in its own session with the slave end as its
 * input, output and error. The read functions and wait_for_end all take bytes from the same
 * master, so output consumed by one is gone for the next. A child that has not been reaped is
 * killed by the destructor.
 */
#include "pty_session.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <spawn.h>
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

// The link names the running executable, so the programs beside it are found from whatever
// directory the benchmark was started in.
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
    // The copy is made once per process; later calls return the same directory, with whatever
    // earlier programs changed in it.
    if (dir.empty()) {
        dir = fixture_dir("workspace");
        for (const auto& entry : std::filesystem::directory_iterator(example_workspace()))
            std::filesystem::copy_file(entry.path(), dir / entry.path().filename(),
                                       std::filesystem::copy_options::overwrite_existing);
    }
    return dir;
}

namespace {
// The program's environment: this one's, with the terminal and a UTF-8 locale set.
std::vector<std::string> program_environment() {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string_view entry = *e;
        // Inherited values are left out because the fixed ones are appended below, and keeping
        // both would give one name two entries.
        if (entry.starts_with("TERM=") || entry.starts_with("LANG=") || entry.starts_with("LC_ALL=")) continue;
        env.emplace_back(entry);
    }
    env.insert(env.end(), {"TERM=xterm-256color", "LANG=C.UTF-8", "LC_ALL=C.UTF-8"});
    return env;
}
}  // namespace

// Started with posix_spawn rather than fork: a fork copies this process's page tables,
// which grow with the fixtures it holds, and the start-up figures would carry that cost.
PtySession::PtySession(const std::filesystem::path& binary, const std::filesystem::path& dir,
                       const std::vector<std::string>& arguments) {
    std::vector<char*> argv{const_cast<char*>(binary.c_str())};
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<std::string> env = program_environment();
    std::vector<char*> envp;
    // These pointers lead into the strings of env, which must stay unchanged until the spawn.
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);

    winsize size{25, 80, 0, 0};
    int slave = -1;
    char slave_name[64];
    if (::openpty(&master_, &slave, slave_name, nullptr, &size) != 0) {
        // With master_ and pid_ both at -1, running() is false and the destructor has nothing to
        // release.
        master_ = -1;
        return;
    }
    ::fcntl(master_, F_SETFD, FD_CLOEXEC);
    ::close(slave);  // the child opens it by name, so that it becomes its controlling terminal

    // The child carries out the file actions in the order they are added: change directory, open
    // the terminal as descriptor 0, copy it to 1 and 2. The open has to come in the new session,
    // whose leader has no terminal yet, for the slave to become its controlling terminal.
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawnattr_init(&attributes);
    ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);  // a new session, before the opens
    ::posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
    ::posix_spawn_file_actions_addopen(&actions, 0, slave_name, O_RDWR, 0);
    ::posix_spawn_file_actions_adddup2(&actions, 0, 1);
    ::posix_spawn_file_actions_adddup2(&actions, 0, 2);
    started_ = Clock::now();
    // posix_spawn returns an error number and may leave pid_ unspecified, so failure is stored as
    // the -1 that running() and the destructor test for.
    if (::posix_spawn(&pid_, binary.c_str(), &actions, &attributes, argv.data(), envp.data()) != 0) pid_ = -1;
    ::posix_spawn_file_actions_destroy(&actions);
    ::posix_spawnattr_destroy(&attributes);
}

PtySession::~PtySession() {
    // After wait_for_end has reaped the child pid_ is -1, so a process number the system may have
    // given out again is not signalled.
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) ::close(master_);
}

void PtySession::send(std::string_view bytes) {
    while (!bytes.empty()) {
        // A write may take only part of the bytes, so the loop goes on with the rest.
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
        // With 100 ms left before the limit and quiet at 150 ms, this waits 100 ms.
        auto wait = std::min<Clock::duration>(quiet, give_up - now);
        pollfd p{master_, POLLIN, 0};
        int ready = ::poll(&p, 1, int(std::chrono::duration_cast<std::chrono::milliseconds>(wait).count()));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) {
            if (burst.bytes > 0) break;  // quiet after output: the frame is complete
            continue;                    // nothing yet: keep waiting up to the limit
        }
        ssize_t n = ::read(master_, buf, sizeof buf);
        // On Linux, reading a master whose slave has been closed by every holder fails with EIO,
        // so a negative count means the end too.
        if (n <= 0) break;  // the program ended
        burst.data.append(buf, std::size_t(n));
        burst.bytes += std::size_t(n);
        burst.last_byte = Clock::now();
    }
    return burst;
}

Burst PtySession::read_until(const std::function<void(std::string_view chunk)>& take,
                             const std::function<bool()>& enough, std::chrono::milliseconds limit) {
    Burst burst;
    const auto give_up = Clock::now() + limit;
    char buf[65536];
    for (;;) {
        const auto now = Clock::now();
        if (now >= give_up) break;
        pollfd p{master_, POLLIN, 0};
        // The cast rounds down, so 1 is added: with 0.4 ms left the poll would otherwise get 0 and
        // spin until the deadline.
        const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(give_up - now).count() + 1;
        int ready = ::poll(&p, 1, int(wait));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) continue;
        ssize_t n = ::read(master_, buf, sizeof buf);
        if (n <= 0) break;  // the program ended
        // Taken before the chunk is handed over, so the caller's work on it does not count in
        // last_byte.
        const auto came = Clock::now();
        burst.data.append(buf, std::size_t(n));
        burst.bytes += std::size_t(n);
        burst.last_byte = came;
        take(std::string_view(buf, std::size_t(n)));
        pollfd more{master_, POLLIN, 0};
        if (::poll(&more, 1, 0) == 0 && enough()) break;
    }
    return burst;
}

long PtySession::peak_rss_kib() const {
    // This needs a child not yet reaped: after a successful wait_for_end pid_ is -1, no such file
    // exists and the result is -1.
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
        // Output is drained while waiting, because a child blocked on a full terminal buffer could
        // not go on to exit.
        pollfd p{master_, POLLIN, 0};
        // A hangup makes poll return at once, so the short sleep after a failed read keeps the
        // loop from spinning until the child can be reaped.
        if (::poll(&p, 1, 20) > 0 && ::read(master_, buf, sizeof buf) <= 0) ::usleep(5000);
    }
    return false;
}

}  // namespace bench
