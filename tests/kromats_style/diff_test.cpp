// diff: two styles compared element by element, matched by tag, with diff(1)'s statuses.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "style_workspace.h"

namespace style_tool {
namespace {

// Runs diff on three small styles that SetUp writes anew for each test. B departs from A in four
// elements, while SAME has A's elements written in another way. The tests count on exactly these
// lines, so a change to one of them changes the expected texts, counts and array positions below.
// Two tests also build a second workspace in a subdirectory, to compare styles across directories.
class Diff : public StyleWorkspace {
protected:
    void SetUp() override {
        write_catalog({{"A", ""}, {"B", ""}, {"SAME", ""}});
        write("A.sty",
              "* A\n001,031,007,Window\n002,027,007,Frame\n005,030,015,five\n005,030,015,five again\n"
              "009,048,007,Only in A\n");
        write("SAME.sty",
              "1,31,7,Window\n002,027,007,Frame\n005,030,015,five\n005,030,015,five again\n"
              "009,048,007,Only in A\n");
        // Frame comes before Window here, yet no difference is expected for tag 1. The last field
        // runs to the end of the line, so "five, later" keeps its comma.
        write("B.sty",
              "002,027,112,Frame\n001,031,007,Window\n005,030,015,five\n005,031,015,five, later\n"
              "010,048,007,Only in B\n");
    }
};

TEST_F(Diff, NamesTheElementsThatDiffer) {
    ToolRun run = tool({"diff", "A", "b"});
    EXPECT_EQ(run.status, 1) << run.err;
    // Tag 5 occurs twice in both styles and is paired by occurrence: the first two are equal, the
    // second two differ, hence "5#2". The style typed as "b" is also reported as "b".
    EXPECT_EQ(run.out,
              "tag 2 \"Frame\": mono 7 (White on Black) -> 112 (Black on White)\n"
              "tag 5#2 \"five again\": colour 30 (Yellow on Blue) -> 31 (Light White on Blue), description \"five "
              "again\" -> \"five, later\"\n"
              "tag 9 \"Only in A\": only in A\n"
              "tag 10 \"Only in B\": only in b\n");

    // Comments, order of lines and how numbers are written are not the elements.
    run = tool({"diff", "A", "SAME"});
    EXPECT_TRUE(ended_cleanly(run));
    EXPECT_EQ(run.out, "");
}

TEST_F(Diff, JsonHoldsBothSidesOfEachDifference) {
    const ToolRun run = tool({"diff", "A", "B", "--format", "json"});
    EXPECT_EQ(run.status, 1) << run.err;
    const nlohmann::json document = nlohmann::json::parse(run.out);
    EXPECT_EQ(document["version"], 1);
    EXPECT_EQ(document["a"], "A");
    // Stops the test before the positions below are used, as operator[] on a const JSON array does
    // not check its range.
    ASSERT_EQ(document["differences"].size(), 4u);
    EXPECT_EQ(document["differences"][1], nlohmann::json::parse(R"({"tag": 5, "occurrence": 2,
        "a": {"tag": 5, "colour": 30, "mono": 15, "description": "five again"},
        "b": {"tag": 5, "colour": 31, "mono": 15, "description": "five, later"}})"));
    // Position 3 is tag 10, which A lacks; the missing side is null, not left out.
    EXPECT_EQ(document["differences"][3]["a"], nullptr);
}

TEST_F(Diff, AStyleOfAnotherWorkspace) {
    const std::filesystem::path other = dir() / "other";
    std::filesystem::create_directory(other);
    std::filesystem::copy_file(dir() / "A.sty", other / "A.sty");
    // write_catalog writes into the current directory, so the test steps into the other workspace
    // for it and must step back before the tool runs. The description "elsewhere" differs from A's
    // empty one, which diff does not count as a difference.
    std::filesystem::current_path(other);
    write_catalog({{"A", "elsewhere"}});
    std::filesystem::current_path(dir());
    ToolRun run = tool({"diff", "A", "other/A"});
    EXPECT_TRUE(ended_cleanly(run));
    run = tool({"diff", "other/A", "B"});
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_NE(run.out.find("only in other/A\n"), std::string::npos) << run.out;

    // Under -C, DIR/NAME is still taken from where the command ran.
    run = tool({"-C", "other", "diff", "A", "other/A"});
    EXPECT_TRUE(ended_cleanly(run));
    // The catalog in other has no B; the "./" makes it the one where the command ran.
    run = tool({"-C", "other", "diff", "A", "./B"});
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_NE(run.out.find("only in ./B\n"), std::string::npos) << run.out;
}

// A directory name that is no UTF-8 ("w" and Latin-1 e-acute): the style is read there,
// and the name is shown with the byte escaped, in the text and in the JSON alike.
TEST_F(Diff, AStyleOfADirectoryWhoseNameIsNoUtf8) {
    const std::filesystem::path other = dir() / "w\xE9";
    std::filesystem::create_directory(other);
    std::filesystem::copy_file(dir() / "A.sty", other / "A.sty");
    std::filesystem::current_path(other);
    write_catalog({{"A", "elsewhere"}});
    std::filesystem::current_path(dir());

    // The slash ends the hex escape; a letter A directly after \xE9 would be read as one more hex
    // digit.
    ToolRun run = tool({"diff", "w\xE9/A", "B", "--format", "json"});
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_EQ(run.err, "");
    const nlohmann::json document = nlohmann::json::parse(run.out);
    // JSON has to be valid UTF-8, so the byte arrives as four plain characters: backslash, x, E,
    // 9.
    EXPECT_EQ(document["a"], "w\\xE9/A");
    EXPECT_EQ(document["b"], "B");
    EXPECT_EQ(document["differences"].size(), 4u);

    run = tool({"diff", "w\xE9/A", "B"});
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_NE(run.out.find("only in w\\xE9/A\n"), std::string::npos) << run.out;

    // Equal styles still give a whole document, with an empty array.
    run = tool({"diff", "A", "w\xE9/A", "--format", "json"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(nlohmann::json::parse(run.out)["differences"], nlohmann::json::array());
}

TEST_F(Diff, TroubleIsTwo) {
    const struct {
        std::vector<std::string> arguments;
        std::string error;
    } cases[] = {
        {{"diff", "A", "NOPE"}, "kromats-style: there is no style NOPE in the catalog\n"},
        {{"diff", "A", "missing/A"}, "kromats-style: missing: File Not Found\n"},
        {{"diff", "A", "B", "--format", "sty"},
         "kromats-style diff: the format is text or json, not 'sty'\nTry 'kromats-style diff --help'.\n"},
        {{"diff", "A"},
         "kromats-style diff: missing arguments: diff A B [--format F]\nTry 'kromats-style diff --help'.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.back());
        const ToolRun run = tool(c.arguments);
        // A missing style or directory is 2 here, though other commands exit with 1 for it: in
        // diff, 1 means that the styles differ.
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.err, c.error);
        EXPECT_EQ(run.out, "");
    }
}

}  // namespace
}  // namespace style_tool
