// export and import: a style goes out as JSON (or as its style file) and comes back the same.
#include <gtest/gtest.h>

#include <filesystem>

#include "style_workspace.h"
#include "support/file_size_limit.h"

namespace style_tool {
namespace {

class Exchange : public StyleWorkspace {
protected:
    void SetUp() override { use_example_workspace(); }

    // The export without its name, which import does not read.
    static std::string without_name(std::string json) {
        const std::size_t line = json.find("\"name\"");
        return line == std::string::npos ? json : json.erase(line, json.find('\n', line) - line + 1);
    }
};

TEST_F(Exchange, JsonRoundTripUnderANewName) {
    const ToolRun exported = tool({"export", "BLUE"});
    ASSERT_TRUE(ended_cleanly(exported));
    EXPECT_TRUE(
        exported.out.starts_with("{\n"
                                 "  \"version\": 1,\n"
                                 "  \"name\": \"BLUE\",\n"
                                 "  \"description\": \"Light text on blue\",\n"
                                 "  \"elements\": [\n"
                                 "    {\n"
                                 "      \"tag\": 1,\n"
                                 "      \"colour\": 31,\n"
                                 "      \"mono\": 7,\n"
                                 "      \"description\": \"Window background\"\n"
                                 "    },\n"
                                 "    {\n"
                                 "      \"tag\": 2,\n"
                                 "      \"colour\": 27,\n"))
        << exported.out;

    const ToolRun imported = tool({"import", "COPY", "-"}, exported.out);
    ASSERT_TRUE(ended_cleanly(imported));
    EXPECT_EQ(imported.out, "");
    const ToolRun again = tool({"export", "COPY"});
    ASSERT_TRUE(ended_cleanly(again));
    EXPECT_EQ(without_name(again.out), without_name(exported.out));
    EXPECT_NE(again.out.find("\"name\": \"COPY\""), std::string::npos) << again.out;

    // Added as kromats adds a style: a record with the JSON's description, and a file of
    // the elements as Save writes them.
    const std::vector<e2e::CatalogEntry> catalog = e2e::read_catalog();
    EXPECT_NE(std::find(catalog.begin(), catalog.end(), e2e::CatalogEntry{"COPY", "Light text on blue"}),
              catalog.end());
    EXPECT_TRUE(read("COPY.sty").starts_with("001,031,007,Window background\n002,027,007,Window frame\n003,"));
}

TEST_F(Exchange, StyleFileFormatRoundTrip) {
    const ToolRun exported = tool({"export", "DARK", "--format", "sty"});
    ASSERT_TRUE(ended_cleanly(exported));
    // The file as Save writes it: no comment, one normalised line per element.
    EXPECT_TRUE(exported.out.starts_with("001,007,007,Window background\n002,002,007,Window frame\n")) << exported.out;
    EXPECT_EQ(std::count(exported.out.begin(), exported.out.end(), '\n'), 22);

    ASSERT_TRUE(ended_cleanly(tool({"import", "NIGHT", "--format=sty"}, exported.out)));
    EXPECT_EQ(read("NIGHT.sty"), exported.out);
    EXPECT_EQ(tool({"export", "NIGHT", "--format", "sty"}).out, exported.out);
}

TEST_F(Exchange, ImportTakesItsFileFromWhereTheCommandRanAlsoUnderDirectory) {
    // export BLUE > blue.json, then the file imported into another workspace by -C.
    const std::filesystem::path elsewhere = dir() / "elsewhere";
    std::filesystem::create_directory(elsewhere);
    write("blue.json", tool({"export", "BLUE"}).out);
    ToolRun run = tool({"-C", "elsewhere", "import", "SEA", "blue.json"});
    ASSERT_TRUE(ended_cleanly(run));
    EXPECT_EQ(e2e::file_bytes(elsewhere / "SEA.sty"), tool({"export", "BLUE", "--format", "sty"}).out);
    // A file that is only in DIR is not found from where the command ran.
    std::filesystem::rename(dir() / "blue.json", elsewhere / "only-here.json");
    run = tool({"-C", "elsewhere", "import", "SEA2", "only-here.json"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "kromats-style: only-here.json: File Not Found\n");
}

TEST_F(Exchange, ImportIntoAStyleReplacesItsElementsAndKeepsItsDescription) {
    const std::string json =
        "{\"description\": \"not taken: BLUE exists\", \"elements\": [\n"
        "  {\"tag\": 7, \"colour\": 30, \"mono\": 15, \"description\": \" Title, active\"}]}";
    const ToolRun run = tool({"import", "blue", "-"}, json);
    ASSERT_TRUE(ended_cleanly(run));
    EXPECT_EQ(read("blue.sty"), "007,030,015, Title, active\n");
    EXPECT_FALSE(exists("BLUE.sty"));  // the file the name reaches, in its own letter case
    const std::vector<e2e::CatalogEntry> catalog = e2e::read_catalog();
    EXPECT_NE(std::find(catalog.begin(), catalog.end(), e2e::CatalogEntry{"BLUE", "Light text on blue"}),
              catalog.end());
}

TEST_F(Exchange, ImportOfANewStyleNeverTakesOverAFileNoStyleNames) {
    write("ORPHAN.sty", "001,112,112,left by a crash between a rename's two steps\n");
    const auto before = contents();
    const ToolRun run = tool({"import", "orphan"}, R"({"description": "d", "elements": []})");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "kromats-style: ORPHAN.sty already exists\n");
    EXPECT_EQ(contents(), before);
}

using test_support::FileSizeLimit;

TEST_F(Exchange, ANewStyleWhoseRecordIsRefusedLeavesNoFileBehind) {
    // The new style's file is small enough to be written, the catalog cannot grow by the
    // record: the file comes first, the record is refused, and the file goes again.
    const auto before = contents();
    ToolRun run;
    {
        FileSizeLimit limit(std::filesystem::file_size(dir() / "COLORS"));
        run = tool({"import", "NEW", "-"},
                   R"({"description": "d", "elements": [{"tag": 1, "colour": 31, "mono": 7, "description": "x"}]})");
    }
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("kromats-style: "), std::string::npos) << run.err;
    EXPECT_EQ(contents(), before) << run.err;
}

// Under `ulimit -f 0` no byte can be written: the style file's write fails as on a full
// disk, is reported, and neither the file nor its temporary stays; the import can then be
// done again once the limit is gone.
TEST_F(Exchange, AnImportThatCannotWriteAByteFailsAndLeavesNothing) {
    const std::string input =
        R"({"description": "d", "elements": [{"tag": 1, "colour": 31, "mono": 7, "description": "x"}]})";
    const auto before = contents();
    ToolRun run;
    {
        FileSizeLimit limit(0);
        run = tool({"import", "NEW", "-"}, input);
    }
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_EQ(run.err, "kromats-style: NEW.sty: Disk Full\n");
    EXPECT_EQ(contents(), before) << "no NEW.sty, no temporary of it";
    EXPECT_TRUE(ended_cleanly(tool({"import", "NEW", "-"}, input)));
}

TEST_F(Exchange, DescriptionsTravelAsTheDisplayShowsThem) {
    // Code page 437 bytes in the file (0x82 is é, 0x09 shows as ○), UTF-8 in the JSON.
    write("blue.sty", "001,031,007,Caf\x82 \x09 list\n");
    const ToolRun exported = tool({"export", "BLUE"});
    ASSERT_TRUE(ended_cleanly(exported));
    EXPECT_NE(exported.out.find("\"description\": \"Café ○ list\""), std::string::npos) << exported.out;
    ASSERT_TRUE(ended_cleanly(tool({"import", "CAFE"}, exported.out)));
    EXPECT_EQ(read("CAFE.sty"), "001,031,007,Caf\x82 \x09 list\n");
}

TEST_F(Exchange, ExportOfAStyleThatIsNotThere) {
    const ToolRun run = tool({"export", "NOPE"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "kromats-style: there is no style NOPE in the catalog\n");
}

}  // namespace
}  // namespace style_tool
