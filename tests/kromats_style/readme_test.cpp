// The README's kromats-style session, run exactly as written: each "$ " line of its console
// examples is a command, the lines after it what the command prints (standard output and
// standard error as they meet on a terminal).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "style_workspace.h"
#include "support/shell_command.h"

namespace style_tool {

using test_support::shell;
using test_support::shell_quoted;

namespace {

struct Step {
    std::string command;
    std::string output;
};

// The console blocks of the README's section on kromats-style, as steps.
std::vector<Step> readme_session() {
    std::ifstream in(std::filesystem::path(KROMATS_SOURCE_DIR) / "README.md");
    std::stringstream whole;
    whole << in.rdbuf();
    const std::string readme = whole.str();
    const std::size_t start = readme.find("\n## Styles from the command line");
    const std::size_t end = readme.find("\n## ", start + 1);
    std::istringstream section(readme.substr(start, end - start));
    std::vector<Step> steps;
    bool in_block = false;
    for (std::string line; std::getline(section, line);) {
        if (line.starts_with("```")) {
            in_block = line == "```console";
            continue;
        }
        if (!in_block) continue;
        if (line.starts_with("$ ")) steps.push_back({line.substr(2), ""});
        else if (!steps.empty()) steps.back().output += line + "\n";
    }
    return steps;
}

class Readme : public StyleWorkspace {};

TEST_F(Readme, TheKromatsStyleSessionPrintsWhatItShows) {
    const std::vector<Step> steps = readme_session();
    ASSERT_GE(steps.size(), 10u) << "the README's kromats-style session is not where this test reads it";

    // From a folder holding the build, as the README says; the tool found on PATH.
    const std::filesystem::path build = tool_binary().parent_path().parent_path();
    std::filesystem::create_directory_symlink(build, dir() / "build");
    std::string script;
    for (std::size_t i = 0; i < steps.size(); ++i)
        script += "{ " + steps[i].command + "\n} 2>&1\necho \"@@ " + std::to_string(i) + " $?\"\n";
    write("session.sh", script);
    const auto [status, output] =
        shell("cd " + shell_quoted(dir().string()) + " && PATH=" + shell_quoted((build / "bin").string()) +
              ":\"$PATH\" sh session.sh");
    ASSERT_EQ(status, 0) << output;

    std::size_t at = 0;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE("$ " + steps[i].command);
        const std::string marker = "@@ " + std::to_string(i) + " ";
        const std::size_t mark = output.find(marker, at);
        ASSERT_NE(mark, std::string::npos) << output;
        EXPECT_EQ(output.substr(at, mark - at), steps[i].output);
        const std::size_t line_end = output.find('\n', mark);
        const int step_status = std::stoi(output.substr(mark + marker.size(), line_end - mark - marker.size()));
        EXPECT_LE(step_status, 1) << "a command line the tool cannot take, or trouble";
        at = line_end + 1;
    }
}

}  // namespace
}  // namespace style_tool
