// copy: a new style with a copy of another's file, added as kromats adds a style.
#include <gtest/gtest.h>

#include "style_workspace.h"

namespace style_tool {
namespace {

// Exercises the copy command on the example workspace, which SetUp provides before each test. A
// successful copy must add both a style file and a catalog record; a refused one must leave the
// directory as it was. The refusal tests therefore take a snapshot of the contents after their own
// preparations and compare it once the tool has run.
class Copy : public StyleWorkspace {
protected:
    void SetUp() override { use_example_workspace(); }
};

TEST_F(Copy, AddsTheStyleWithItsFileCopiedByteForByte) {
    ToolRun run = tool({"copy", "dark", "NIGHT"});
    EXPECT_TRUE(ended_cleanly(run));
    run = tool({"copy", "BLUE", "SEA", "The sea at noon"});
    EXPECT_TRUE(ended_cleanly(run));
    // Comments and all: the file is copied, not rewritten.
    EXPECT_EQ(read("NIGHT.sty"), read("dark.sty"));
    EXPECT_EQ(read("SEA.sty"), read("blue.sty"));
    EXPECT_EQ(e2e::read_catalog(), (std::vector<e2e::CatalogEntry>{{"BLUE", "Light text on blue"},
                                                                   {"DARK", "Grey and green on black"},
                                                                   {"DEFAULT", "Template for new styles"},
                                                                   {"NIGHT", "Grey and green on black"},
                                                                   {"SEA", "The sea at noon"}}));
}

TEST_F(Copy, IsRefusedWithoutChangingAnything) {
    write("STRAY.sty", "001,112,112,left by a crash between a rename's two steps\n");
    const struct {
        std::vector<std::string> arguments;
        std::string refusal;
    } cases[] = {
        {{"copy", "BLUE", "dark"}, "kromats-style: DARK is already in the catalog\n"},
        // A file that no record names would pass for the copy: it stays as it is.
        {{"copy", "BLUE", "stray"}, "kromats-style: STRAY.sty already exists\n"},
        {{"copy", "NOPE", "NEW"}, "kromats-style: there is no style NOPE in the catalog\n"},
        {{"copy", "BLUE", "NEW", std::string(26, 'd')},
         "kromats-style: the description has 26 characters, more than the 25 of a catalog record\n"},
        // A name that can never be a style's is a mistake of the command line.
        {{"copy", "BLUE", "a/b"},
         "kromats-style copy: \"a/b\" is not a valid style name: it takes 1 to 8 letters, digits, \"-\", \"_\" or "
         "\"$\"\nTry 'kromats-style copy --help'.\n"},
    };
    const auto before = contents();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments[2]);
        const ToolRun run = tool(c.arguments);
        EXPECT_EQ(run.status, c.refusal.find("Try '") != std::string::npos ? 2 : 1);
        EXPECT_EQ(run.err, c.refusal);
        EXPECT_EQ(contents(), before);
    }
}

TEST_F(Copy, AStyleWhoseFileIsMissingIsNotCopied) {
    // The record DARK stays, so the lookup in the catalog succeeds and the copy fails only at the
    // file.
    std::filesystem::remove(dir() / "dark.sty");
    const auto before = contents();
    const ToolRun run = tool({"copy", "DARK", "NIGHT"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "kromats-style: DARK.sty: File Not Found\n");
    EXPECT_EQ(contents(), before);
}

}  // namespace
}  // namespace style_tool
