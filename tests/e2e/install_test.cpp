// cmake --install of the build under test into a fresh prefix: the program, the template,
// the example workspace and the manual page land where they are documented, and the
// installed program runs on a copy of the installed workspace.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "kromats_fixture.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

struct Command {
    int status = -1;
    std::string output;
};

Command shell(const std::string& command) {
    Command c;
    FILE* p = popen((command + " 2>&1").c_str(), "r");
    if (!p) return c;
    char buffer[4096];
    for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, p)) > 0;) c.output.append(buffer, n);
    int status = pclose(p);
    c.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return c;
}

TEST(Install, PutsTheProgramTemplateWorkspaceAndManualPageInPlace) {
    test_support::Workspace prefix;
    const fs::path build = binary().parent_path().parent_path();
    Command install = shell("cmake --install '" + build.string() + "' --prefix '" + prefix.path().string() + "'");
    ASSERT_EQ(install.status, 0) << install.output;

    const fs::path program = prefix.path() / "bin" / "kromats";
    struct stat st {};
    ASSERT_EQ(stat(program.c_str(), &st), 0) << install.output;
    EXPECT_TRUE(st.st_mode & S_IXUSR) << "bin/kromats is executable";
    EXPECT_EQ(file_bytes(prefix.path() / "share" / "kromats" / "default.sty"),
              file_bytes(source_dir() / "examples" / "default.sty"));
    const fs::path manual = prefix.path() / "share" / "man" / "man1" / "kromats.1";
    EXPECT_EQ(file_bytes(manual), file_bytes(source_dir() / "docs" / "kromats.1"));
    for (const char* name : {"COLORS", "default.sty", "blue.sty", "dark.sty"})
        EXPECT_TRUE(fs::exists(prefix.path() / "share" / "kromats" / "workspace" / name)) << name;

    // The manual page is sound roff: groff reports no warning for it.
    if (shell("command -v groff").status == 0) {
        Command roff = shell("groff -man -ww -z '" + manual.string() + "'");
        EXPECT_EQ(roff.status, 0) << roff.output;
        EXPECT_EQ(roff.output, "") << "groff warnings for the manual page";
    }

    // The installed program on a copy of the installed workspace, as a user would start it.
    test_support::Workspace home;
    for (const auto& e : fs::directory_iterator(prefix.path() / "share" / "kromats" / "workspace"))
        fs::copy_file(e.path(), home.path() / e.path().filename());
    TerminalSession t(program, home.path());
    ASSERT_TRUE(t.wait_for_text(default_line)) << t.dump();
    t.alt('a');
    Ending end = t.wait_for_end();
    EXPECT_TRUE(end.ended && !end.signalled && end.status == 0) << t.dump();
}

}  // namespace
}  // namespace e2e
