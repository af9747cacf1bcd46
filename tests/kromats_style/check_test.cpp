// check: one small fixture per finding, each with the exact line it prints.
#include <gtest/gtest.h>

#include <filesystem>

#include "style_workspace.h"

namespace style_tool {
namespace {

// Runs check on small workspaces and compares its whole standard output, so a missing, additional
// or reordered finding fails a test. One table covers the findings within a style file and another
// the options that decide the status; the other tests make catalog and directory disagree or name
// the styles to check. An error gives status 1, while warnings alone give 0 unless --strict is
// set.
struct LineCase {
    const char* what;
    std::string style_file;  // the content of T.sty, the one style of the catalog
    std::string findings;    // what check prints
    int status;
};

// Adds nothing to the workspace fixture; it gives these tests a suite name of their own.
class Check : public StyleWorkspace {};

TEST_F(Check, FindsWhatIsWrongInTheLinesOfAStyleFile) {
    // Columns count from 1 and point at the start of the field at fault: 5 for the colour and 9
    // for the mono after three-digit fields, but 7 after the short \"001,x,\". Numbers out of
    // range wrap modulo 256, so 300 reads as 300 - 256 = 44 and -1 as 255. A colour is 16 times
    // the background plus the foreground: 119 = 7 * 16 + 7 is White on White, 24 = 1 * 16 + 8 is
    // Grey on Blue. A field that is no number reads as 0 but brings no second finding for being
    // invisible.
    const LineCase cases[] = {
        {"comments, a blank note and an empty line are no data; a sound line is fine",
         "* comment\n! another\n just a note\n\n001,031,007,Window\n", "", 0},
        {"a number field that is no number", "001,x1,007,a\n",
         "T.sty:1:5: error: \"a\": colour \"x1\" is not a number from 0 to 255 (read as 0) [bad-number]\n", 1},
        {"a number beyond 255, read modulo 256", "001,031,300,a\n",
         "T.sty:1:9: error: \"a\": mono \"300\" is not a number from 0 to 255 (read as 44) [bad-number]\n", 1},
        {"a sign", "-1,031,007,a\n",
         "T.sty:1:1: error: \"a\": tag \"-1\" is not a number from 0 to 255 (read as 255) [bad-number]\n", 1},
        {"an empty number field", "001,,007,a\n",
         "T.sty:1:5: error: \"a\": colour \"\" is not a number from 0 to 255 (read as 0) [bad-number]\n", 1},
        {"fewer than three commas", "12,abc\n",
         "T.sty:1:1: error: \"abc\": a data line has 3 commas (tag,colour,mono,description), this one has 1 "
         "[too-few-commas]\n",
         1},
        {"a data line behind a leading blank", "001,031,007,a\n 002,031,007,b\n",
         "T.sty:2:1: error: the line begins with a blank, so this data line is skipped as a comment "
         "[hidden-data-line]\n",
         1},
        {"foreground on itself", "001,119,007,a\n",
         "T.sty:1:5: error: \"a\": colour 119 is White on White: the text is invisible [invisible-colour]\n", 1},
        {"low contrast", "001,024,007,a\n",
         "T.sty:1:5: warning: \"a\": colour 24 is Grey on Blue: its contrast 1.78:1 is below 3:1 [low-contrast]\n", 0},
        {"mono invisible", "001,031,000,a\n",
         "T.sty:1:9: warning: \"a\": mono 0 is Black on Black: the text is invisible on a monochrome display "
         "[invisible-mono]\n",
         0},
        {"a tag used twice", "005,031,007,a\n006,031,007,b\n005,031,007,c\n",
         "T.sty:3:1: warning: \"c\": tag 5 is also the tag of line 1 [duplicate-tag]\n", 0},
        {"every finding of a line, in order", "001,119,000,a\n",
         "T.sty:1:5: error: \"a\": colour 119 is White on White: the text is invisible [invisible-colour]\n"
         "T.sty:1:9: warning: \"a\": mono 0 is Black on Black: the text is invisible on a monochrome display "
         "[invisible-mono]\n",
         1},
        {"a field written wrongly is not judged as what it reads as", "001,x,x,a\n",
         "T.sty:1:5: error: \"a\": colour \"x\" is not a number from 0 to 255 (read as 0) [bad-number]\n"
         "T.sty:1:7: error: \"a\": mono \"x\" is not a number from 0 to 255 (read as 0) [bad-number]\n",
         1},
    };
    // The catalog stays the same for all cases; T.sty is written anew for each, so a case sees its
    // own content alone.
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
    // Three entries with three outcomes: T has its file, OLD has none, and DEFAULT is matched by a
    // file whose name is in lower case.
    write_catalog({{"T", ""}, {"OLD", ""}, {"DEFAULT", ""}});
    write("T.sty", "001,031,007,a\n");
    write("default.sty", "001,031,007,a\n");  // DEFAULT's file, in its own letter case
    // A crash between the two steps of a rename: the record under the old name, the
    // file under the new one.
    write("NEW.sty", "001,031,007,a\n");
    // Shows that a file without the .sty ending is not taken for an orphan.
    write("notes.txt", "not a style file\n");
    const ToolRun run = tool({"check"});
    // A missing file is reported against the catalog, COLORS, since there is no style file to
    // name. It comes before the orphans.
    EXPECT_EQ(run.out,
              "COLORS: error: the style OLD has no style file OLD.sty [missing-style-file]\n"
              "NEW.sty: warning: no style of the catalog names this file [orphan-file]\n");
    EXPECT_EQ(run.status, 1) << run.err;
}

// Here no catalog entry names default.sty, yet it is not reported as an orphan the way NEW.sty is
// in the test before.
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
    // A directory under the file's name exists but cannot be read as a file. Unlike removed
    // permissions, this works for root too. It must be reported as unreadable, not as missing.
    std::filesystem::create_directory(dir() / "T.sty");
    const ToolRun run = tool({"check"});
    EXPECT_EQ(run.out, "T.sty: error: cannot be read: Not A Regular File [unreadable-file]\n");
    EXPECT_EQ(run.status, 1) << run.err;
}

// Naming styles narrows the run: STRAY.sty is never reported, and the error in U.sty does not
// touch the status while only T is asked for.
TEST_F(Check, NamedStylesOnlyAndNoDirectoryFindings) {
    write_catalog({{"T", ""}, {"U", ""}});
    write("T.sty", "001,024,007,a\n");
    write("U.sty", "001,119,007,a\n");
    write("STRAY.sty", "001,031,007,a\n");
    ToolRun run = tool({"check", "t"});  // letter case does not matter, as in the catalog's key
    EXPECT_EQ(run.out,
              "T.sty:1:5: warning: \"a\": colour 24 is Grey on Blue: its contrast 1.78:1 is below 3:1 "
              "[low-contrast]\n");
    EXPECT_TRUE(ended_cleanly(run));

    // An unknown name does not end the run, as U is still checked after it. The message goes to
    // standard error as well as into the findings.
    run = tool({"check", "NOPE", "U"});
    EXPECT_EQ(run.out,
              "COLORS: error: there is no style NOPE in the catalog [unknown-style]\n"
              "U.sty:1:5: error: \"a\": colour 119 is White on White: the text is invisible [invisible-colour]\n");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "kromats-style: there is no style NOPE in the catalog\n");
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
         "T.sty:1:5: warning: \"a\": colour 24 is Grey on Blue: its contrast 1.78:1 is below 3:1 [low-contrast]\n"
         "T.sty:2:1: warning: \"b\": tag 1 is also the tag of line 1 [duplicate-tag]\n",
         0},
        {{"check", "--strict"},
         "T.sty:1:5: warning: \"a\": colour 24 is Grey on Blue: its contrast 1.78:1 is below 3:1 [low-contrast]\n"
         "T.sty:2:1: warning: \"b\": tag 1 is also the tag of line 1 [duplicate-tag]\n",
         1},
        {{"check", "--min-contrast", "1.5"},
         "T.sty:2:1: warning: \"b\": tag 1 is also the tag of line 1 [duplicate-tag]\n",
         0},
        {{"check", "--min-contrast=14"},
         "T.sty:1:5: warning: \"a\": colour 24 is Grey on Blue: its contrast 1.78:1 is below 14:1 [low-contrast]\n"
         "T.sty:2:5: warning: \"b\": colour 31 is Light White on Blue: its contrast 13.28:1 is below 14:1 "
         "[low-contrast]\n"
         "T.sty:2:1: warning: \"b\": tag 1 is also the tag of line 1 [duplicate-tag]\n",
         0},
    };
    for (const auto& c : cases) {
        // The last argument differs in each case, so it is enough to tell them apart.
        SCOPED_TRACE(c.arguments.back());
        const ToolRun run = tool(c.arguments);
        EXPECT_EQ(run.out, c.findings);
        EXPECT_EQ(run.status, c.status) << run.err;
        EXPECT_EQ(run.err, "") << "findings go to standard output";
    }
}

// Under --strict a single warning in an example would already fail the run; the empty output
// confirms that there is none.
TEST_F(Check, TheShippedExamplesPassStrict) {
    // A workspace started from the examples, the template included, passes a strict CI check.
    use_example_workspace();
    const ToolRun run = tool({"check", "--strict"});
    EXPECT_TRUE(ended_cleanly(run));
    EXPECT_EQ(run.out, "");
}

}  // namespace
}  // namespace style_tool
