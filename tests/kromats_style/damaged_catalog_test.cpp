// A catalog whose last change is damaged and not covered by its key file: a command that
// only reads it leaves it as it is, reads it without that change and says so; check
// reports it as an error; the next command that changes the catalog moves it aside.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "style_workspace.h"

namespace style_tool {
namespace {

namespace fs = std::filesystem;

class DamagedLastChange : public StyleWorkspace {
protected:
    void SetUp() override {
        use_example_workspace();
        // SEA is added after the key file of the three was written, and its entry then damaged.
        const std::string keys_of_three = read("COLORS.idx");
        unread_at_ = fs::file_size(dir() / "COLORS");
        ASSERT_EQ(tool({"copy", "BLUE", "SEA"}).status, 0);
        write("COLORS.idx", keys_of_three);
        std::fstream data(dir() / "COLORS", std::ios::in | std::ios::out | std::ios::binary);
        data.seekp(std::streamoff(unread_at_ + 20));
        data.put('\x7f');
    }
    std::uintmax_t unread_at_ = 0;
};

TEST_F(DamagedLastChange, ReadersSayItIsLeftOutAndChangeNothing) {
    const std::string finding = "the last change (the entry at offset " + std::to_string(unread_at_) +
                                ") is damaged and is left out; kromats, import or copy moves it aside";
    const std::string notice = "kromats-style: COLORS: " + finding + "\n";
    const auto before = contents();
    const std::vector<std::vector<std::string>> readers = {
        {"list"}, {"list", "--json"}, {"show", "BLUE"}, {"export", "BLUE"}, {"check", "BLUE"}};
    for (const std::vector<std::string>& arguments : readers) {
        SCOPED_TRACE(arguments[0] + (arguments.size() > 1 ? " " + arguments[1] : ""));
        const ToolRun run = tool(arguments);
        EXPECT_EQ(run.err, notice);
        EXPECT_EQ(run.out.find("SEA"), std::string::npos) << run.out;
        EXPECT_EQ(contents(), before);
        if (arguments[0] == "check") {
            EXPECT_EQ(run.status, 1);
            EXPECT_NE(run.out.find("COLORS: error: " + finding + " [damaged-catalog-entry]\n"), std::string::npos)
                << run.out;
        } else {
            EXPECT_EQ(run.status, 0);
            EXPECT_NE(run.out.find("BLUE"), std::string::npos) << run.out;
        }
    }
    // A writer moves it aside, and then nothing is left to say.
    const ToolRun copied = tool({"copy", "DARK", "NIGHT"});
    EXPECT_EQ(copied.status, 0) << copied.err;
    EXPECT_NE(copied.err.find("COLORS.cut-"), std::string::npos) << copied.err;
    const ToolRun listed = tool({"list"});
    EXPECT_EQ(listed.err, "");
    EXPECT_NE(listed.out.find("NIGHT"), std::string::npos) << listed.out;
}

}  // namespace
}  // namespace style_tool
