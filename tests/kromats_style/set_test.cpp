// set: one element changed in place, every other line of the file as it was.
#include <gtest/gtest.h>

#include "style_workspace.h"

namespace style_tool {
namespace {

// Runs set on a small style file and compares the file byte for byte with the expected text. The
// tests cover a chain of changes to one file, single changes to files with unusual line ends and
// blanks, the line numbers reported for a repeated tag, and refusals that must leave contents() as
// it was. This text mixes padded and unpadded numbers, two kinds of comment line, an empty line, a
// comma inside a description and the tag 5 twice, and the expected results depend on that layout.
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
    // The cases build on one another: the third sets colour 113 and mono 7, and the fourth expects
    // both to be still there. Attribute names stand for background times 16 plus foreground, so
    // Black on White is 7 * 16 + 0 = 112. The description is given in UTF-8 and stored in code
    // page 437, where the two bytes of the accented letter become the single byte 82 hex.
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
        // Finds the start of the line to replace. A changed line gets three-digit numbers, so
        // "1,31" matches only until the tag 1 is first changed; a second case for that tag would
        // need another search text.
        const std::size_t at = expected.find(c.arguments[0] == "1" ? "1,31" : "002,");
        ASSERT_NE(at, std::string::npos);
        // The replaced range stops before the newline, which stays in place.
        expected.replace(at, expected.find('\n', at) - at, c.line);
        EXPECT_EQ(read("T.sty"), expected);
    }
}

TEST_F(Set, LeavesEveryByteOutsideTheChangedLineAsItWas) {
    const std::string long_comment = "* " + std::string(98, 'c');
    // The prefix has 12 characters and the filler 88, so the line is 100 long, well past 80
    // columns.
    const std::string long_data = "002,031,007," + std::string(88, 'd');
    // Blanks at the end of the changed line are dropped when the newline follows directly, but
    // stay when a carriage return comes between. Where the byte-order mark stands right before a
    // digit, the literal is split in two, as the digit would otherwise be read as part of the hex
    // escape.
    const struct {
        const char* what;
        std::string before, after;  // the file; the changed element has the tag 1, set to colour 27
    } cases[] = {
        {"byte-order mark before a comment", "\xEF\xBB\xBF* c\n1,31,7,Window\n",
         "\xEF\xBB\xBF* c\n001,027,007,Window\n"},
        {"byte-order mark before the changed line",
         "\xEF\xBB\xBF"
         "1,31,7,Window\n* c\n",
         "\xEF\xBB\xBF"
         "001,027,007,Window\n* c\n"},
        {"CRLF line ends", "* c\r\n1,31,7,Window\r\n! d\r\n", "* c\r\n001,027,007,Window\r\n! d\r\n"},
        {"blanks and a CR before a line end", "1,31,7,Window  \r\n*  \r\n", "001,027,007,Window  \r\n*  \r\n"},
        {"lines past 80 columns", long_comment + "\n1,31,7,Window\n" + long_data + "\n",
         long_comment + "\n001,027,007,Window\n" + long_data + "\n"},
        {"comment lines of blanks", "     \n1,31,7,Window\n \n\n", "     \n001,027,007,Window\n \n\n"},
        {"no final line end after the changed line", "* c\n1,31,7,Window", "* c\n001,027,007,Window"},
        {"no final line end after another", "1,31,7,Window\n* last", "001,027,007,Window\n* last"},
        {"trailing blanks of the changed line", "1,31,7,Window    \n* c\n", "001,027,007,Window\n* c\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Written anew for each case, so that these cases, unlike the chain above, do not depend
        // on their order.
        write("T.sty", c.before);
        const ToolRun run = tool({"set", "T", "1", "--colour", "27"});
        EXPECT_TRUE(ended_cleanly(run));
        EXPECT_EQ(read("T.sty"), c.after);
    }
}

TEST_F(Set, NamesTheLinesOfARepeatedTagAsReadingCountsThem) {
    // A byte-order mark, CR line ends and a long line do not shift the count.
    write("T.sty", "\xEF\xBB\xBF* c\r\n* " + std::string(120, 'c') + "\r\n5,1,1,a\r\n \r\n5,2,2,b");
    const auto before = contents();
    const ToolRun run = tool({"set", "T", "5", "--colour", "27"});
    EXPECT_EQ(run.err, "kromats-style: T.sty: the elements of lines 3, 5 all have the tag 5: nothing changed\n");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(contents(), before);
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
        // Reads the third argument, so every case needs at least three, as the one with nothing to
        // set has.
        SCOPED_TRACE(c.arguments[1] + " " + c.arguments[2]);
        const ToolRun run = tool(c.arguments);
        EXPECT_EQ(run.err, c.error);
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(contents(), before);
    }
}

}  // namespace
}  // namespace style_tool
