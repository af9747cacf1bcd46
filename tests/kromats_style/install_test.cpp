// cmake --install puts kromats-style beside kromats and its manual page beside kromats.1,
// and the installed tool works on a copy of the installed example workspace.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "style_workspace.h"
#include "support/shell_command.h"

namespace style_tool {

using test_support::shell;
using test_support::shell_quoted;

namespace {

namespace fs = std::filesystem;

// Installs the build into a prefix below the test's own folder with cmake --install, then checks
// what arrived there. The checks go from the installed binary to the manual page and the schema,
// and end with a run of the installed tool. All of them read from that prefix, so a failed install
// stops the test at once.
class InstalledTool : public StyleWorkspace {};

TEST_F(InstalledTool, PutsTheToolAndItsManualPageBesideKromats) {
    const fs::path prefix = dir() / "prefix";
    // The tool lies in the bin folder of the build tree, so two steps up from the binary give the
    // folder that cmake --install takes.
    const fs::path build = tool_binary().parent_path().parent_path();
    const auto [status, output] = shell("cmake --install '" + build.string() + "' --prefix '" + prefix.string() + "'");
    ASSERT_EQ(status, 0) << output;

    const fs::path installed = prefix / KROMATS_INSTALLED_BINDIR / "kromats-style";
    struct stat st {};
    ASSERT_EQ(stat(installed.c_str(), &st), 0) << output;
    EXPECT_TRUE(st.st_mode & S_IXUSR);
    EXPECT_TRUE(fs::exists(prefix / KROMATS_INSTALLED_BINDIR / "kromats"));  // beside kromats

    // The manual page beside kromats.1, naming this build's version.
    const fs::path manual = prefix / KROMATS_INSTALLED_MANDIR / "man1" / "kromats-style.1";
    EXPECT_TRUE(fs::exists(prefix / KROMATS_INSTALLED_MANDIR / "man1" / "kromats.1"));
    const std::string page = e2e::file_bytes(manual);
    EXPECT_TRUE(page.starts_with(".TH KROMATS-STYLE 1 \"December 2026\" \"kromats " KROMATS_INSTALLED_VERSION "\""))
        << page.substr(0, 80);
    EXPECT_EQ(page.find('@'), std::string::npos) << "a placeholder is left in the manual page";
    if (shell("command -v groff").status == 0) {
        // groff can exit with 0 and still warn, so the captured output has to be empty too. With
        // -z it formats the page without printing it, which leaves only messages in the output.
        const auto [roff_status, warnings] = shell("groff -man -ww -z '" + manual.string() + "'");
        EXPECT_EQ(roff_status, 0) << warnings;
        EXPECT_EQ(warnings, "") << "groff warnings for the manual page";
    }

    // The exchange format's schema, beside the template.
    EXPECT_EQ(e2e::file_bytes(prefix / KROMATS_INSTALLED_DATADIR / "kromats" / "kromats-style.schema.json"),
              e2e::file_bytes(KROMATS_STYLE_SCHEMA));

    const fs::path workspace = dir() / "workspace";
    // Without a recursive option this copies the files directly in the folder, not the contents of
    // subfolders.
    fs::copy(prefix / KROMATS_INSTALLED_DATADIR / "kromats" / "workspace", workspace);
    const auto [list_status, listed] = shell("cd '" + workspace.string() + "' && '" + installed.string() + "' list");
    EXPECT_EQ(list_status, 0) << listed;
    EXPECT_EQ(listed,
              "BLUE      Light text on blue\nDARK      Grey and green on black\nDEFAULT   Template for new styles\n");
}

}  // namespace
}  // namespace style_tool
