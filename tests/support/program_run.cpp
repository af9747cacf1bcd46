/*
 * Forks a child, connects its standard descriptors to pipes or a pseudo-terminal and executes the
 * program there, while the parent gathers what it writes. Both entry points share two halves:
 * exec_program on the child's side, which does not return, and collect on the parent's, which
 * takes over the descriptors passed to it, closes them and reaps the child. The parent has to
 * close its own copies of the child's ends before collecting, or end of output would not arrive.
 */
#include "support/program_run.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string_view>

extern char** environ;

namespace test_support {
namespace {

std::vector<std::string> child_environment(const std::vector<std::string>& extra) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string_view entry = *e;
        // The '=' belongs to each prefix, so TERM=xterm is dropped while TERMINFO=/x stays.
        if (entry.starts_with("TERM=") || entry.starts_with("COLORTERM=") || entry.starts_with("NO_COLOR=")) continue;
        env.emplace_back(entry);
    }
    env.insert(env.end(), extra.begin(), extra.end());
    return env;
}

[[noreturn]] void exec_program(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                               const std::filesystem::path& dir, const std::vector<std::string>& environment) {
    // A relative program path is resolved after this change, so against dir. As in a shell, 126
    // and 127 mark a child that never became the program.
    if (::chdir(dir.c_str()) != 0) ::_exit(126);
    const std::string binary = program.string();
    std::vector<char*> argv{const_cast<char*>(binary.c_str())};
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // envp points into these strings, so they have to live until execve.
    std::vector<std::string> env = child_environment(environment);
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    ::execve(argv[0], argv.data(), envp.data());
    ::_exit(127);
}

// Feeds `input` and collects both outputs until the child has closed them, then waits for it.
int collect(pid_t pid, int in, const std::string& input, int out_fd, std::string& out, int err_fd, std::string& err) {
    std::size_t written = 0;
    // With nothing to feed, the child gets end of input at once; a negative in means there is no
    // separate input to close.
    if (input.empty() && in >= 0) ::close(in), in = -1;
    while (out_fd >= 0 || err_fd >= 0 || in >= 0) {
        pollfd fds[3];
        int n = 0;
        if (out_fd >= 0) fds[n++] = {out_fd, POLLIN, 0};
        if (err_fd >= 0) fds[n++] = {err_fd, POLLIN, 0};
        if (in >= 0) fds[n++] = {in, POLLOUT, 0};
        // Thirty seconds without any event end the loop, and the output gathered so far is kept.
        if (::poll(fds, nfds_t(n), 30000) <= 0) break;
        for (int i = 0; i < n; ++i) {
            // A hang-up or error counts too, not just POLLIN: the read then gives 0 or fails,
            // which is how a finished output is noticed.
            if (fds[i].revents == 0) continue;
            if (fds[i].fd == in) {
                const ssize_t w = ::write(in, input.data() + written, input.size() - written);
                if (w > 0) written += std::size_t(w);
                // A write may take only part of the input, so written carries the offset into the
                // next round.
                if (w <= 0 || written == input.size()) ::close(in), in = -1;
                continue;
            }
            char buffer[4096];
            const ssize_t r = ::read(fds[i].fd, buffer, sizeof buffer);
            std::string& to = fds[i].fd == out_fd ? out : err;
            if (r > 0) {
                to.append(buffer, std::size_t(r));
            } else {
                // End of output; on a pseudo-terminal that is EIO once the child is gone.
                ::close(fds[i].fd);
                (fds[i].fd == out_fd ? out_fd : err_fd) = -1;
            }
        }
    }
    if (in >= 0) ::close(in);
    if (out_fd >= 0) ::close(out_fd);
    if (err_fd >= 0) ::close(err_fd);
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid) return -1;
    // An exit with 3 gives 3; an end by SIGKILL, signal 9, gives 137.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

void make_pipe(int fds[2]) {
    // The child's dup2 copies lose the close-on-exec flag while the originals keep it. Otherwise
    // the program would hold the write end of its own input and never see it end.
    if (::pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
}

}  // namespace

ProgramRun run_program(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                       const std::filesystem::path& dir, const std::string& input,
                       const std::vector<std::string>& environment) {
    int in[2], out[2], err[2];
    make_pipe(in);
    make_pipe(out);
    make_pipe(err);
    const pid_t pid = ::fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        ::dup2(in[0], 0);
        ::dup2(out[1], 1);
        ::dup2(err[1], 2);
        exec_program(program, arguments, dir, environment);
    }
    ::close(in[0]);
    ::close(out[1]);
    ::close(err[1]);
    ProgramRun run;
    run.status = collect(pid, in[1], input, out[0], run.out, err[0], run.err);
    return run;
}

ProgramRun run_program_on_terminal(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                                   const std::filesystem::path& dir, const std::vector<std::string>& environment) {
    int master = -1, slave = -1;
    if (::openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) throw std::runtime_error("openpty failed");
    termios raw{};
    ::tcgetattr(slave, &raw);
    ::cfmakeraw(&raw);
    ::tcsetattr(slave, TCSANOW, &raw);
    ::fcntl(master, F_SETFD, FD_CLOEXEC);
    int err[2];
    make_pipe(err);
    const pid_t pid = ::fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        ::setsid();
        ::dup2(slave, 0);
        ::dup2(slave, 1);
        ::dup2(err[1], 2);
        // A slave numbered 0 to 2 is itself a standard descriptor now, so closing it would undo
        // the dup2.
        if (slave > 2) ::close(slave);
        exec_program(program, arguments, dir, environment);
    }
    ::close(slave);
    ::close(err[1]);
    ProgramRun run;
    run.status = collect(pid, -1, {}, master, run.out, err[0], run.err);
    return run;
}

}  // namespace test_support
