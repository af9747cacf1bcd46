#pragma once
// A fresh directory for one test of kromats-style: a catalog written with the program's
// own declarations and indexed-file driver, the style files a test gives, and the tool
// run in it.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "e2e/catalog_reader.h"
#include "e2e/e2e_paths.h"
#include "support/workspace.h"
#include "tool_process.h"

namespace style_tool {

using Records = std::vector<std::pair<std::string, std::string>>;  // name, description

// Writes COLORS in the current directory with these records and closes it again, so that
// no open of this process stands in the tool's way.
void write_catalog(const Records& records);

// A run that ended normally: status 0 and nothing on standard error.
inline testing::AssertionResult ended_cleanly(const ToolRun& run) {
    if (run.status == 0 && run.err.empty()) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "status " << run.status << ", standard error:\n"
                                       << run.err << "standard output:\n"
                                       << run.out;
}

class StyleWorkspace : public testing::Test {
protected:
    const std::filesystem::path& dir() const { return workspace_.path(); }
    void write(const std::string& name, const std::string& content) const { workspace_.write(name, content); }
    std::string read(const std::string& name) const { return workspace_.read(name); }
    bool exists(const std::string& name) const { return workspace_.exists(name); }

    // A copy of the example workspace (BLUE, DARK, DEFAULT and their files).
    void use_example_workspace() const { e2e::copy_example_workspace(dir()); }

    ToolRun tool(const std::vector<std::string>& arguments, const std::string& input = {}) const {
        return run_tool(arguments, dir(), input);
    }

    // Every file with its bytes, for "nothing changed".
    std::map<std::string, std::string> contents() const { return e2e::directory_contents(dir()); }

private:
    test_support::Workspace workspace_;
};

}  // namespace style_tool
