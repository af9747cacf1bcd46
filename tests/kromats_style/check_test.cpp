// check: one small fixture per finding, each with the exact line it prints.
#include <gtest/gtest.h>

#include <filesystem>

#include "style_workspace.h"

namespace style_tool {
namespace {

struct LineCase {
    const char* what;
    std::string style_file;  // the content of T.sty, the one style of the catalog
    std::string findings;    // what check prints
    int status;
};

class Check : public StyleWorkspace {};

TEST_F(Check, FindsWhatIsWrongInTheLinesOfAStyleFile) {
    const LineCase cases[] = {
        {"comments, a blank note and an empty line are no data; a sound line is fine",
         "* comment\n! another\n just a note\n\n001,031,007,Window\n", "", 0},
        {"a number field that is no number", "001,x1,007,a\n",
         "T.sty:1: error: colour \"x1\" is not a number from 0 to 255 (read as 0)\n", 1},
        {"a number beyond 255, read modulo 256", "001,031,300,a\n",
         "T.sty:1: error: mono \"300\" is not a number from 0 to 255 (read as 44)\n", 1},
        {"a sign", "-1,031,007,a\n", "T.sty:1: error: tag \"-1\" is not a number from 0 to 255 (read as 255)\n", 1},
        {"an empty number field", "001,,007,a\n",
         "T.sty:1: error: colour \"\" is not a number from 0 to 255 (read as 0)\n", 1},
        {"fewer than three commas", "12,abc\n",
         "T.sty:1: error: a data line has 3 commas (tag,colour,mono,description), this one has 1\n", 1},
        {"a data line behind a leading blank", "001,031,007,a\n 002,031,007,b\n",
         "T.sty:2: error: the line begins with a blank, so this data line is skipped as a comment\n", 1},
        {"foreground on itself", "001,119,007,a\n",
         "T.sty:1: error: colour 119 is White on White: the text is invisible\n", 1},
        {"low contrast", "001,024,007,a\n",
         "T.sty:1: warning: colour 24 is Grey on Blue: its contrast 1.78:1 is below 3:1\n", 0},
        {"mono invisible", "001,031,000,a\n",
         "T.sty:1: warning: mono 0 is Black on Black: the text is invisible on a monochrome display\n", 0},
        {"a tag used twice", "005,031,007,a\n006,031,007,b\n005,031,007,c\n",
         "T.sty:3: warning: tag 5 is also the tag of line 1\n", 0},
        {"every finding of a line, in order", "001,119,000,a\n",
         "T.sty:1: error: colour 119 is White on White: the text is invisible\n"
         "T.sty:1: warning: mono 0 is Black on Black: the text is invisible on a monochrome display\n",
         1},
        {"a field written wrongly is not judged as what it reads as", "001,x,x,a\n",
         "T.sty:1: error: colour \"x\" is not a number from 0 to 255 (read as 0)\n"
         "T.sty:1: error: mono \"x\" is not a number from 0 to 255 (read as 0)\n",
         1},
    };
    write_catalog({{"T", "test style"}});
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.what);
        write("T.sty", c.style_file);
        const ToolRun run = tool({"check"});
        EXPECT_EQ(run.out, c.findings);
        EXPECT_EQ(run.status, c.status) << run.err;
        EXPECT_EQ(run.err, "") << "findings go to standard output";
    }
}

TEST_F(Check, ComparesTheCatalogWithTheDirectory) {
    write_catalog({{"T", ""}, {"OLD", ""}, {"DEFAULT", ""}});
    write("T.sty", "001,031,007,a\n");
    write("default.sty", "001,031,007,a\n");  // DEFAULT's file, in its own letter case
    // A crash between the two steps of a rename: the record under the old name, the
    // file under the new one.
    write("NEW.sty", "001,031,007,a\n");
    write("notes.txt", "not a style file\n");
    const ToolRun run = tool({"check"});
    EXPECT_EQ(run.out,
              "COLORS: error: the style OLD has no style file OLD.sty\n"
              "NEW.sty: warning: no style of the catalog names this file\n");
    EXPECT_EQ(run.status, 1) << run.err;
}

TEST_F(Check, KeepsTheTemplateOutOfTheDirectoryFindings) {
    write_catalog({{"T", ""}});
    write("T.sty", "001,031,007,a\n");
    write("default.sty", "001,031,007,a\n");
    const ToolRun run = tool({"check"});
    EXPECT_EQ(run.out, "");
    EXPECT_TRUE(ended_cleanly(run));
}

TEST_F(Check, ReportsAStyleFileThatCannotBeRead) {
    write_catalog({{"T", ""}});
    std::filesystem::create_directory(dir() / "T.sty");
    const ToolRun run = tool({"check"});
    EXPECT_EQ(run.out, "T.sty: error: cannot be read: Not A Regular File\n");
    EXPECT_EQ(run.status, 1) << run.err;
}

TEST_F(Check, NamedStylesOnlyAndNoDirectoryFindings) {
    write_catalog({{"T", ""}, {"U", ""}});
    write("T.sty", "001,024,007,a\n");
    write("U.sty", "001,119,007,a\n");
    write("STRAY.sty", "001,031,007,a\n");
    ToolRun run = tool({"check", "t"});  // letter case does not matter, as in the catalog's key
    EXPECT_EQ(run.out, "T.sty:1: warning: colour 24 is Grey on Blue: its contrast 1.78:1 is below 3:1\n");
    EXPECT_TRUE(ended_cleanly(run));

    run = tool({"check", "NOPE", "U"});
    EXPECT_EQ(run.out,
              "COLORS: error: there is no style NOPE in the catalog\n"
              "U.sty:1: error: colour 119 is White on White: the text is invisible\n");
    EXPECT_EQ(run.status, 1) << run.err;
}

TEST_F(Check, StrictAndTheContrastThresholdDecideTheStatus) {
    write_catalog({{"T", ""}});
    write("T.sty", "001,024,007,a\n001,031,007,b\n");  // Grey on Blue 1.78:1; Light White on Blue 13.28:1
    struct {
        std::vector<std::string> arguments;
        std::string findings;
        int status;
    } const cases[] = {
        {{"check"},
         "T.sty:1: warning: colour 24 is Grey on Blue: its contrast 1.78:1 is below 3:1\n"
         "T.sty:2: warning: tag 1 is also the tag of line 1\n",
         0},
        {{"check", "--strict"},
         "T.sty:1: warning: colour 24 is Grey on Blue: its contrast 1.78:1 is below 3:1\n"
         "T.sty:2: warning: tag 1 is also the tag of line 1\n",
         1},
        {{"check", "--min-contrast", "1.5"}, "T.sty:2: warning: tag 1 is also the tag of line 1\n", 0},
        {{"check", "--min-contrast=14"},
         "T.sty:1: warning: colour 24 is Grey on Blue: its contrast 1.78:1 is below 14:1\n"
         "T.sty:2: warning: colour 31 is Light White on Blue: its contrast 13.28:1 is below 14:1\n"
         "T.sty:2: warning: tag 1 is also the tag of line 1\n",
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.back());
        const ToolRun run = tool(c.arguments);
        EXPECT_EQ(run.out, c.findings);
        EXPECT_EQ(run.status, c.status) << run.err;
        EXPECT_EQ(run.err, "") << "findings go to standard output";
    }
}

TEST_F(Check, TheExampleWorkspaceHasWarningsOnly) {
    use_example_workspace();
    const ToolRun run = tool({"check"});
    EXPECT_TRUE(ended_cleanly(run));
    EXPECT_EQ(run.out.find(": error:"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("blue.sty:15: warning: colour 24 is Grey on Blue: its contrast 1.78:1 is below 3:1\n"),
              std::string::npos)
        << run.out;
}

}  // namespace
}  // namespace style_tool
