// The tool's command line: help, version, usage errors, the directory to work in, list.
#include <gtest/gtest.h>

#include "kromats/build_info.h"
#include "style_workspace.h"

namespace style_tool {
namespace {

// Runs the tool with one argument list after another and checks what it prints, the status it
// exits with and the files it leaves. A test starts in an empty directory, and one that needs
// styles calls use_example_workspace first. tool works in that directory, run_tool in the one it
// is given. Error messages are compared whole, so a reworded message has to change here too.
class CommandLine : public StyleWorkspace {};

TEST_F(CommandLine, HelpAndVersion) {
    ToolRun run = tool({"--version"});
    EXPECT_TRUE(ended_cleanly(run));
    // The expected number comes from the build's own constant, so a new version needs no change
    // here.
    EXPECT_EQ(run.out, "kromats-style " + std::string(kromats::build::version) + "\n");

    // From here on run holds the output of --help, which the short forms and the loop over the
    // commands are compared with; don't reuse it for another run before the loop ends.
    run = tool({"--help"});
    EXPECT_TRUE(ended_cleanly(run));
    EXPECT_TRUE(run.out.starts_with("Usage: kromats-style [-C DIR] COMMAND [ARGUMENTS]\n")) << run.out;
    EXPECT_EQ(tool({"-h"}).out, run.out);
    EXPECT_EQ(tool({"help"}).out, run.out);
    // The list is written out by hand, here and in the next test: a command missing from it is not
    // checked at all.
    for (const char* command : {"list", "show", "check", "set", "diff", "export", "import", "copy"}) {
        SCOPED_TRACE(command);
        // The line break, the two spaces before the name and the space after it tie the match to a
        // line that begins with the command; "set" inside a sentence or a longer word would not
        // do.
        EXPECT_NE(run.out.find("\n  " + std::string(command) + " "), std::string::npos);
        const ToolRun help = tool({command, "--help"});
        EXPECT_TRUE(ended_cleanly(help));
        EXPECT_TRUE(help.out.starts_with("Usage: kromats-style [-C DIR] " + std::string(command) + " ")) << help.out;
        EXPECT_EQ(tool({command, "-h"}).out, help.out);
        EXPECT_EQ(tool({"help", command}).out, help.out);
    }
    EXPECT_EQ(contents().size(), 0u);  // help opens no file, creates none
}

TEST_F(CommandLine, EveryHelpTextFitsEightyColumns) {
    std::vector<std::vector<std::string>> helps{{"--help"}};
    for (const char* command : {"list", "show", "check", "set", "diff", "export", "import", "copy"})
        helps.push_back({"help", command});
    for (const std::vector<std::string>& arguments : helps) {
        SCOPED_TRACE(arguments.back());
        const std::string text = tool(arguments).out;
        // An empty text would pass the loop below without one line being measured.
        ASSERT_FALSE(text.empty());
        // Steps from line to line: for "ab\ncd\n" at is 0 and end 2, then 3 and 5, then at is 6,
        // the size, and the loop stops. The line break is not counted, so a line of exactly 80
        // still fits. The walk relies on the text ending in a line break.
        for (std::size_t at = 0, end; at < text.size(); at = end + 1) {
            end = text.find('\n', at);
            EXPECT_LE(end - at, 80u) << text.substr(at, end - at);
        }
    }
}

TEST_F(CommandLine, UsageErrorsExitWithTwo) {
    // Each row is a command line and the whole of stderr it must give. A mistake before the
    // command is known points to the general help, one in a command's arguments to that command's
    // help.
    const struct {
        std::vector<std::string> arguments;
        std::string error;
    } cases[] = {
        {{}, "kromats-style: no command given\nTry 'kromats-style --help'.\n"},
        {{"lsit"}, "kromats-style: unknown command 'lsit'\nTry 'kromats-style --help'.\n"},
        {{"--colour"}, "kromats-style: unknown option '--colour'\nTry 'kromats-style --help'.\n"},
        {{"-C"}, "kromats-style: the option -C needs a directory DIR\nTry 'kromats-style --help'.\n"},
        {{"list", "--jsn"}, "kromats-style list: unknown option '--jsn'\nTry 'kromats-style list --help'.\n"},
        {{"show"},
         "kromats-style show: missing arguments: show NAME [--mono] [--color=WHEN]\n"
         "Try 'kromats-style show --help'.\n"},
        {{"--version", "extra"},
         "kromats-style: --version takes no arguments ('extra')\nTry 'kromats-style --help'.\n"},
        {{"--help", "list"}, "kromats-style: --help takes no arguments ('list')\nTry 'kromats-style --help'.\n"},
        {{"help", "nope"}, "kromats-style: unknown command 'nope'\nTry 'kromats-style --help'.\n"},
        {{"show", "A", "--color=sometimes"},
         "kromats-style show: WHEN is auto, always or never, not 'sometimes'\nTry 'kromats-style show --help'.\n"},
        {{"check", "--format", "xml"},
         "kromats-style check: the format is text, json, sarif or github, not 'xml'\n"
         "Try 'kromats-style check --help'.\n"},
        {{"copy", "BLUE", "bad name!"},
         "kromats-style copy: \"bad name!\" is not a valid style name: it takes 1 to 8 letters, digits, \"-\", \"_\" "
         "or \"$\"\nTry 'kromats-style copy --help'.\n"},
        {{"show", "TOOLONGNAME"},
         "kromats-style show: \"TOOLONGNAME\" cannot be a style name: a name has 1 to 8 characters of code page "
         "437\nTry 'kromats-style show --help'.\n"},
        {{"check", "BLUE", "TOOLONGNAME"},
         "kromats-style check: \"TOOLONGNAME\" cannot be a style name: a name has 1 to 8 characters of code page "
         "437\nTry 'kromats-style check --help'.\n"},
        {{"show", "A", "B"}, "kromats-style show: too many arguments ('B')\nTry 'kromats-style show --help'.\n"},
        {{"export", "A", "--format", "xml"},
         "kromats-style export: the format is json or sty, not 'xml'\nTry 'kromats-style export --help'.\n"},
        {{"check", "--min-contrast"},
         "kromats-style check: the option --min-contrast needs a value R\nTry 'kromats-style check --help'.\n"},
        {{"check", "--min-contrast", "0.5"},
         "kromats-style check: the contrast ratio R is a number from 1 to 21, not '0.5'\n"
         "Try 'kromats-style check --help'.\n"},
        {{"list", "--json=yes"},
         "kromats-style list: the option --json takes no value\nTry 'kromats-style list --help'.\n"},
        // A control character is shown, never sent to the terminal.
        {{"show", "\x1b[2J"},
         "kromats-style show: \"\\x1B[2J\" cannot be a style name: a name has 1 to 8 characters of code page 437\n"
         "Try 'kromats-style show --help'.\n"},
    };
    // With real styles in place, a command that carried on after its error would have something to
    // work on, and the comparison after the loop would show what it changed.
    use_example_workspace();
    const auto before = contents();
    for (const auto& c : cases) {
        // back() on an empty vector is undefined, and the first row has no arguments.
        SCOPED_TRACE(c.arguments.empty() ? "(none)" : c.arguments.back());
        const ToolRun run = tool(c.arguments);
        EXPECT_EQ(run.err, c.error);
        // The status follows from the expected text: a message with the "Try" hint is a usage
        // error, 2, any other a failure, 1. All the rows here carry the hint, so each expects 2.
        EXPECT_EQ(run.status, c.error.find("Try '") != std::string::npos ? 2 : 1);
        EXPECT_EQ(run.out, "");
    }
    EXPECT_EQ(contents(), before);
}

TEST_F(CommandLine, ListsTheCatalogOfTheDirectoryGiven) {
    use_example_workspace();
    // The descriptions start in column 11: "BLUE" gets six spaces, "DEFAULT" three, which leaves
    // two even after a name of eight characters.
    const std::string expected =
        "BLUE      Light text on blue\nDARK      Grey and green on black\nDEFAULT   Template for new styles\n";
    // Running from the parent directory shows that the catalog is reached through -C and not
    // through the directory the tool was started in.
    const std::filesystem::path elsewhere = dir().parent_path();
    ToolRun run = run_tool({"-C", dir().string(), "list"}, elsewhere);
    EXPECT_TRUE(ended_cleanly(run));
    EXPECT_EQ(run.out, expected);
    // The directory may also follow -C without a space, as one argument.
    run = run_tool({"-C" + dir().string(), "list", "--json"}, elsewhere);
    EXPECT_EQ(run.out,
              "[\n  {\n    \"name\": \"BLUE\",\n    \"description\": \"Light text on blue\"\n  },\n"
              "  {\n    \"name\": \"DARK\",\n    \"description\": \"Grey and green on black\"\n  },\n"
              "  {\n    \"name\": \"DEFAULT\",\n    \"description\": \"Template for new styles\"\n  }\n]\n");

    // A directory that isn't there is a failure of the work, not of the command line: status 1 and
    // no hint to the help.
    run = tool({"-C", "no-such-dir", "list"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "kromats-style: no-such-dir: File Not Found\n");
}

TEST_F(CommandLine, AMissingKeyFileIsRebuiltAsKromatsRebuildsIt) {
    use_example_workspace();
    // remove returns false when there was no such file, so this also makes sure that the key file
    // existed and that the rebuild is really what gets tested.
    ASSERT_TRUE(std::filesystem::remove(dir() / "COLORS.idx"));
    const ToolRun run = tool({"list"});
    // The notice goes to stderr, but the list is complete and the command has succeeded; a script
    // that reads stdout sees no difference.
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "kromats-style: COLORS: Key file is invalid: rebuilding it\n");
    EXPECT_EQ(run.out,
              "BLUE      Light text on blue\nDARK      Grey and green on black\nDEFAULT   Template for new styles\n");
    EXPECT_TRUE(exists("COLORS.idx"));
}

TEST_F(CommandLine, ADirectoryWithoutACatalog) {
    const ToolRun run = tool({"list"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "kromats-style: COLORS: File Not Found\n");
    EXPECT_EQ(contents().size(), 0u);  // reading never creates the catalog
}

}  // namespace
}  // namespace style_tool
