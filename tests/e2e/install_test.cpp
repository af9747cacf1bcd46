// cmake --install of the build under test into a fresh prefix: the program, the template,
// the example workspace, the manual page and the documentation (the README and its pages
// for users) land in the directories the build was configured with, and the installed
// program runs on a copy of the installed workspace. KROMATS_INSTALLED_* are those
// directories, relative to the prefix, and the full data directory that the manual page
// names; KROMATS_USER_DOCS the pages of docs/ installed beside the README.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>

#include "kromats_fixture.h"
#include "support/shell_command.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

using Command = test_support::ShellRun;
using test_support::shell;

TEST(Install, PutsTheProgramTemplateWorkspaceAndManualPageInPlace) {
    test_support::Workspace prefix;
    const fs::path build = binary().parent_path().parent_path();
    Command install = shell("cmake --install '" + build.string() + "' --prefix '" + prefix.path().string() + "'");
    ASSERT_EQ(install.status, 0) << install.output;

    const fs::path program = prefix.path() / KROMATS_INSTALLED_BINDIR / "kromats";
    struct stat st {};
    ASSERT_EQ(stat(program.c_str(), &st), 0) << install.output;
    EXPECT_TRUE(st.st_mode & S_IXUSR) << "the installed kromats is executable";
    const fs::path data = prefix.path() / KROMATS_INSTALLED_DATADIR / "kromats";
    EXPECT_EQ(file_bytes(data / "default.sty"), file_bytes(source_dir() / "examples" / "default.sty"));
    for (const char* name : {"COLORS", "default.sty", "blue.sty", "dark.sty"})
        EXPECT_TRUE(fs::exists(data / "workspace" / name)) << name;
    const fs::path doc = prefix.path() / KROMATS_INSTALLED_DOCDIR;
    EXPECT_EQ(file_bytes(doc / "LICENSE"), file_bytes(source_dir() / "LICENSE"));
    EXPECT_EQ(file_bytes(doc / "README.md"), file_bytes(source_dir() / "README.md"));
    // The README's pages for users, in docs/ beside it as its links name them.
    std::istringstream user_docs(KROMATS_USER_DOCS);
    int pages = 0;
    for (std::string page; user_docs >> page; ++pages)
        EXPECT_EQ(file_bytes(doc / "docs" / page), file_bytes(source_dir() / "docs" / page)) << page;
    EXPECT_GE(pages, 1) << "no page of docs/ is installed for users";

    // The manual page names this build's version and the configured data directory.
    const fs::path manual = prefix.path() / KROMATS_INSTALLED_MANDIR / "man1" / "kromats.1";
    const std::string page = file_bytes(manual);
    EXPECT_FALSE(std::regex_search(page, std::regex("@[A-Z_]+@"))) << "a placeholder is left in the manual page";
    EXPECT_NE(page.find("\"kromats " KROMATS_INSTALLED_VERSION "\""), std::string::npos);
    for (const char* path : {"/kromats/default.sty\n", "/kromats/workspace/\n"})
        EXPECT_NE(page.find(".I " KROMATS_INSTALLED_FULL_DATADIR + std::string(path)), std::string::npos) << path;

    // The manual page is sound roff: groff reports no warning for it.
    if (shell("command -v groff").status == 0) {
        Command roff = shell("groff -man -ww -z '" + manual.string() + "'");
        EXPECT_EQ(roff.status, 0) << roff.output;
        EXPECT_EQ(roff.output, "") << "groff warnings for the manual page";
    }

    // The installed program on a copy of the installed workspace, as a user would start it.
    test_support::Workspace home;
    for (const auto& e : fs::directory_iterator(data / "workspace"))
        fs::copy_file(e.path(), home.path() / e.path().filename());
    TerminalSession t(program, home.path());
    ASSERT_TRUE(t.wait_for_text(default_line)) << t.dump();
    t.alt('a');
    expect_clean_end(t);
}

}  // namespace
}  // namespace e2e
