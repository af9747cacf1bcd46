// set: one element changed in place, every other line of the file as it was.
#include <gtest/gtest.h>

#include "style_workspace.h"

namespace style_tool {
namespace {

const std::string style_file =
    "* T: a comment that stays\n"
    "1,31,7,Window\n"
    "! another\n"
    "002,027,112,Frame, with a comma\n"
    "\n"
    "005,031,007,first five\n"
    "005,030,007,second five\n";

class Set : public StyleWorkspace {
protected:
    void SetUp() override {
        write_catalog({{"T", "test style"}});
        write("T.sty", style_file);
    }
};

TEST_F(Set, ChangesOneElementAndLeavesEveryOtherLine) {
    const struct {
        std::vector<std::string> arguments;  // after "set t"
        std::string line;                    // the line of the element afterwards
    } cases[] = {
        {{"2", "--colour", "Light Cyan on Blue"}, "002,027,112,Frame, with a comma"},
        {{"2", "--colour", "light white on BLUE"}, "002,031,112,Frame, with a comma"},
        {{"2", "--colour=113", "--mono", "7"}, "002,113,007,Frame, with a comma"},
        {{"2", "--description", "Caf\xc3\xa9 frame"}, "002,113,007,Caf\x82 frame"},
        {{"1", "--mono", "Black on White"}, "001,031,112,Window"},
    };
    std::string expected = style_file;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments[1]);
        std::vector<std::string> arguments{"set", "t"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const ToolRun run = tool(arguments);
        EXPECT_TRUE(ended_cleanly(run));
        EXPECT_EQ(run.out, "");
        const std::size_t at = expected.find(c.arguments[0] == "1" ? "1,31" : "002,");
        ASSERT_NE(at, std::string::npos);
        expected.replace(at, expected.find('\n', at) - at, c.line);
        EXPECT_EQ(read("T.sty"), expected);
    }
}

TEST_F(Set, RefusesWhatItCannotChangeAndChangesNothing) {
    const struct {
        std::vector<std::string> arguments;
        std::string error;
        int status;
    } cases[] = {
        {{"set", "T", "9", "--colour", "31"}, "kromats-style: T.sty: no element has the tag 9\n", 1},
        {{"set", "T", "5", "--colour", "31"},
         "kromats-style: T.sty: the elements of lines 6, 7 all have the tag 5: nothing changed\n",
         1},
        {{"set", "NOPE", "1", "--colour", "31"}, "kromats-style: there is no style NOPE in the catalog\n", 1},
        {{"set", "T", "1", "--colour", "256"},
         "kromats-style set: --colour: '256' is no attribute: a number from 0 to 255 or a name such as \"Light Cyan "
         "on Blue\"\nTry 'kromats-style set --help'.\n",
         2},
        {{"set", "T", "1", "--mono", "Mauve on Blue"},
         "kromats-style set: --mono: 'Mauve on Blue' is no attribute: a number from 0 to 255 or a name such as "
         "\"Light Cyan on Blue\"\nTry 'kromats-style set --help'.\n",
         2},
        {{"set", "T", "x1", "--colour", "31"},
         "kromats-style set: the tag is a number from 0 to 255, not 'x1'\nTry 'kromats-style set --help'.\n",
         2},
        {{"set", "T", "1"},
         "kromats-style set: nothing to set: give --colour, --mono or --description\nTry 'kromats-style set "
         "--help'.\n",
         2},
        {{"set", "T", "1", "--description", std::string(41, 'd')},
         "kromats-style set: the description has 41 characters, more than the 40 an element holds\nTry "
         "'kromats-style set --help'.\n",
         2},
    };
    const auto before = contents();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments[1] + " " + c.arguments[2]);
        const ToolRun run = tool(c.arguments);
        EXPECT_EQ(run.err, c.error);
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(contents(), before);
    }
}

}  // namespace
}  // namespace style_tool
