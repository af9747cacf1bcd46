// A Save that cannot write the style file says so instead of returning as if it had
// succeeded. The failure is forced in a child process whose file size limit stops the
// rewrite part of the way through.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "style_scenario.h"
#include "support/workspace.h"

namespace {

using namespace style_test;

bool shows(const Snapshot& s, const std::string& text) {
    for (int row = 1; row <= rt::headless::rows; ++row)
        if (s.row_text(row).find(text) != std::string::npos) return true;
    return false;
}

TEST(SaveFailure, AWriteThatFailsIsReportedInTheStopBox) {
    test_support::Workspace ws;
    std::string content;
    for (int n = 1; n <= 200; ++n) {
        char line[64];
        std::snprintf(line, sizeof line, "%03d,031,007,Element number %d\n", n, n);
        content += line;
    }
    ws.write("FULL.sty", content);
    ASSERT_GT(content.size(), 4096u);

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{4096, 4096};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(3);
        static bool reported = false;
        Script s;
        s.keys("Alt+v").check([](const Snapshot& d) { reported = shows(d, "could not be saved"); }).keys("Enter");
        const Outcome out = rt::headless::run(std::move(s), kromats::program_image(), [] {
            kromats::data().STYLE_FILE_NAME = "FULL.sty";
            SELECT_STYLE();
        });
        _exit(!reported ? 1 : out.script_ran_out ? 2 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: no report in the stop box, 2: the Save did not end, 3: no limit";
}

}  // namespace
