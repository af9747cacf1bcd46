#pragma once
// A shell command run for a test, with its exit status and its output (standard error
// after standard output), and a text quoted as one shell word.
#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace test_support {

struct ShellRun {
    int status = -1;  // -1 when it could not be run or did not exit
    std::string output;
};

inline ShellRun shell(const std::string& command) {
    ShellRun run;
    FILE* p = popen((command + " 2>&1").c_str(), "r");
    if (!p) return run;
    char buffer[4096];
    for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, p)) > 0;) run.output.append(buffer, n);
    const int status = pclose(p);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

inline std::string shell_quoted(const std::string& text) {
    std::string out = "'";
    for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

}  // namespace test_support
