// check's findings in each of its formats: the same findings, each with its file, line,
// column, severity, code, message and element, in the form each reader takes.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "style_workspace.h"

namespace style_tool {
namespace {

using Json = nlohmann::ordered_json;

// Runs check over one small workspace in each output format and compares the results with the same
// three findings: two on lines of T.sty and one on a file as a whole. The workspace holds one
// error, hence the status 1 in the format tests; where a test needs only warnings or no findings,
// it first removes or overwrites the files written by SetUp. Text and GitHub output are compared
// as strings, while JSON and SARIF are parsed first so that their white space does not matter.
class CheckFormats : public StyleWorkspace {
protected:
    void SetUp() override {
        write_catalog({{"T", "test style"}});
        // Yellow on Green (2.91:1), then White on White; an orphan whose name needs escaping.
        write("T.sty", "* comment\n001,046,015,Hot: 100% key\n002,119,007,Gone\n");
        // Comma and colon have a meaning of their own in workflow commands, and the colon in URIs,
        // so this name shows whether each format escapes it.
        write("a,b:c.sty", "001,031,007,x\n");
    }
};

// A finding on a whole file has neither line nor column, so its severity follows the file name
// directly.
const std::string text_findings =
    "T.sty:2:5: warning: \"Hot: 100% key\": colour 46 is Yellow on Green: its contrast 2.91:1 is below 3:1 "
    "[low-contrast]\n"
    "T.sty:3:5: error: \"Gone\": colour 119 is White on White: the text is invisible [invisible-colour]\n"
    "a,b:c.sty: warning: no style of the catalog names this file [orphan-file]\n";

TEST_F(CheckFormats, TextNamesTheColumnTheElementAndTheCode) {
    const ToolRun run = tool({"check"});
    EXPECT_EQ(run.out, text_findings);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "");
    // Text is the default, and an option's value may follow an equals sign as well as a space.
    EXPECT_EQ(tool({"check", "--format=text"}).out, text_findings);
}

TEST_F(CheckFormats, JsonIsOneDocumentOfTheFindings) {
    const ToolRun run = tool({"check", "--format", "json"});
    EXPECT_EQ(run.status, 1);
    // White space is ignored by parsing, but ordered_json keeps objects as sequences, so the order
    // of the keys is compared too. The orphan has no line, column or element key at all, rather
    // than null or zero values.
    const Json expected = Json::parse(R"({"version": 1, "findings": [
        {"file": "T.sty", "line": 2, "column": 5, "severity": "warning", "code": "low-contrast",
         "message": "colour 46 is Yellow on Green: its contrast 2.91:1 is below 3:1",
         "element": {"tag": 1, "description": "Hot: 100% key"}},
        {"file": "T.sty", "line": 3, "column": 5, "severity": "error", "code": "invisible-colour",
         "message": "colour 119 is White on White: the text is invisible",
         "element": {"tag": 2, "description": "Gone"}},
        {"file": "a,b:c.sty", "severity": "warning", "code": "orphan-file",
         "message": "no style of the catalog names this file"}],
        "errors": 1, "warnings": 2})");
    EXPECT_EQ(Json::parse(run.out), expected) << run.out;
}

TEST_F(CheckFormats, SarifHasARulePerCodeAndResultsWithTheirPlaces) {
    const ToolRun run = tool({"check", "--format", "sarif"});
    EXPECT_EQ(run.status, 1);
    const Json log = Json::parse(run.out);
    EXPECT_EQ(log["version"], "2.1.0");
    // Fatal, since the following lines index into this array and log is const, so a missing entry
    // would not be created on access.
    ASSERT_EQ(log["runs"].size(), 1u);
    const Json& driver = log["runs"][0]["tool"]["driver"];
    EXPECT_EQ(driver["name"], "kromats-style");
    // One rule per code, each with its one level; damaged catalog entries have theirs too.
    std::map<std::string, std::string> levels;
    // A repeated id would overwrite its earlier entry and leave the map smaller than the list of
    // rules, which the size check below detects.
    for (const Json& rule : driver["rules"]) levels[rule["id"]] = rule["defaultConfiguration"]["level"];
    EXPECT_EQ(levels.size(), driver["rules"].size());
    // The rules must be there even for codes without a finding in this run. A missing code makes
    // levels[code] an empty string and fails the comparison, but a rule beyond this list would
    // pass.
    for (const auto& [code, level] : std::map<std::string, std::string>{{"bad-number", "error"},
                                                                        {"too-few-commas", "error"},
                                                                        {"hidden-data-line", "error"},
                                                                        {"invisible-colour", "error"},
                                                                        {"invisible-mono", "warning"},
                                                                        {"low-contrast", "warning"},
                                                                        {"duplicate-tag", "warning"},
                                                                        {"missing-style-file", "error"},
                                                                        {"unreadable-file", "error"},
                                                                        {"unlisted-directory", "error"},
                                                                        {"orphan-file", "warning"},
                                                                        {"unknown-style", "error"},
                                                                        {"other-hard-links", "warning"},
                                                                        {"damaged-catalog-entry", "error"}})
        EXPECT_EQ(levels[code], level) << code;

    const Json& results = log["runs"][0]["results"];
    ASSERT_EQ(results.size(), 3u);
    // A result names its rule twice, by id and by position in the rules array, and the two must
    // agree.
    for (const Json& r : results)
        EXPECT_EQ(driver["rules"][r["ruleIndex"].get<std::size_t>()]["id"], r["ruleId"]) << r.dump();
    EXPECT_EQ(results[0]["ruleId"], "low-contrast");
    EXPECT_EQ(results[0]["level"], "warning");
    // Here the element's description is part of the message text, whereas the JSON format keeps it
    // in a separate object.
    EXPECT_EQ(results[0]["message"]["text"],
              "\"Hot: 100% key\": colour 46 is Yellow on Green: its contrast 2.91:1 is below 3:1");
    const Json& place = results[0]["locations"][0]["physicalLocation"];
    EXPECT_EQ(place["artifactLocation"]["uri"], "T.sty");
    EXPECT_EQ(place["region"], Json::parse(R"({"startLine": 2, "startColumn": 5})"));
    // A file without a line; its name as a URI reference.
    const Json& orphan = results[2]["locations"][0]["physicalLocation"];
    // The comma becomes %2C and the colon %3A. A relative URI reference may not have a bare colon
    // in its first segment, where it could be read as the end of a scheme.
    EXPECT_EQ(orphan["artifactLocation"]["uri"], "a%2Cb%3Ac.sty");
    EXPECT_FALSE(orphan.contains("region"));
}

// The percent sign becomes %25 in the message, where the colon may stay as it is. In the file
// property comma and colon are escaped as well, because there they separate the properties and end
// the list.
TEST_F(CheckFormats, GithubWorkflowCommandsEscapeTheirTexts) {
    const ToolRun run = tool({"check", "--format", "github"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(
        run.out,
        "::warning file=T.sty,line=2,col=5,title=low-contrast::\"Hot: 100%25 key\": colour 46 is Yellow on Green: "
        "its contrast 2.91:1 is below 3:1\n"
        "::error file=T.sty,line=3,col=5,title=invisible-colour::\"Gone\": colour 119 is White on White: the text "
        "is invisible\n"
        "::warning file=a%2Cb%3Ac.sty,title=orphan-file::no style of the catalog names this file\n");
}

// A file name that is no UTF-8 ("caf" and Latin-1 e-acute) is shown with the byte escaped,
// the same in every form, so that each stays a document its reader takes; the SARIF URI
// carries the byte itself.
TEST_F(CheckFormats, AFileNameThatIsNoUtf8IsShownEscapedInEveryFormat) {
    // With this file gone and T.sty rewritten with a sound line, the one finding left is the file
    // added below.
    std::filesystem::remove(dir() / "a,b:c.sty");
    write("T.sty", "001,031,007,a\n");
    // The hex escape ends at the dot, which is no hex digit, so it makes exactly one byte.
    write("caf\xE9.sty", "001,031,007,a\n");
    // The doubled backslash makes this the visible text \xE9, four characters, and not the byte.
    const std::string shown = "caf\\xE9.sty";
    const std::string orphan = "no style of the catalog names this file";

    const ToolRun text = tool({"check"});
    EXPECT_EQ(text.out, shown + ": warning: " + orphan + " [orphan-file]\n");
    EXPECT_EQ(text.status, 0);
    EXPECT_EQ(text.err, "");

    const ToolRun json = tool({"check", "--format", "json"});
    EXPECT_EQ(json.status, 0);  // an orphan is a warning
    EXPECT_EQ(json.err, "");
    // The parser throws on a string that is not valid UTF-8, so a raw byte in the output would
    // already fail here.
    const Json document = Json::parse(json.out);
    ASSERT_EQ(document["findings"].size(), 1u) << json.out;
    EXPECT_EQ(document["findings"][0]["file"], shown);
    EXPECT_EQ(document["findings"][0]["code"], "orphan-file");

    const ToolRun sarif = tool({"check", "--format", "sarif"});
    EXPECT_EQ(sarif.status, 0);
    EXPECT_EQ(sarif.err, "");
    const Json log = Json::parse(sarif.out);
    const Json& results = log["runs"][0]["results"];
    ASSERT_EQ(results.size(), 1u) << sarif.out;
    EXPECT_EQ(results[0]["locations"][0]["physicalLocation"]["artifactLocation"]["uri"], "caf%E9.sty");

    const ToolRun github = tool({"check", "--format", "github"});
    EXPECT_EQ(github.status, 0);
    EXPECT_EQ(github.out, "::warning file=" + shown + ",title=orphan-file::" + orphan + "\n");
}

TEST_F(CheckFormats, PathsAreFromWhereTheCommandRan) {
    // The tool is started in the parent directory and sent into the workspace with -C, so the
    // paths it prints need the workspace's own name in front.
    const std::string name = dir().filename().string();
    for (const char* format : {"text", "json", "sarif", "github"}) {
        SCOPED_TRACE(format);
        const ToolRun run = run_tool({"-C", name, "check", "--format", format}, dir().parent_path());
        EXPECT_EQ(run.status, 1) << run.err;
        EXPECT_NE(run.out.find(name + "/T.sty"), std::string::npos) << run.out;
        // A quote directly before T.sty would be the bare name as a JSON string, the form it would
        // take without the directory.
        EXPECT_EQ(run.out.find("\"T.sty"), std::string::npos) << run.out;
    }
}

TEST_F(CheckFormats, AStyleFileWithOtherHardLinksIsAWarning) {
    std::filesystem::remove(dir() / "a,b:c.sty");
    write("T.sty", "001,031,007,a\n");
    // The file then has two names, of which one is the other link. T.backup itself brings no
    // orphan finding, as the output below shows.
    std::filesystem::create_hard_link(dir() / "T.sty", dir() / "T.backup");
    ToolRun run = tool({"check"});
    EXPECT_EQ(run.out,
              "T.sty: warning: the file has 1 other hard link: a Save in kromats gives this name a file of its own "
              "[other-hard-links]\n");
    // A warning alone leaves the run a success; --strict turns the same finding into status 1.
    EXPECT_TRUE(ended_cleanly(run));
    EXPECT_EQ(tool({"check", "--strict"}).status, 1);
    std::filesystem::remove(dir() / "T.backup");
    run = tool({"check"});
    EXPECT_EQ(run.out, "");
}

}  // namespace
}  // namespace style_tool
