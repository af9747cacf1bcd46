// The exchange format's JSON Schema against the tool: every export is valid under it, and
// it and import agree on what a style document is. Validated by python3-jsonschema.
#include <gtest/gtest.h>

#include <filesystem>

#include "style_workspace.h"
#include "support/shell_command.h"

namespace style_tool {

using test_support::shell;
using test_support::shell_quoted;

namespace {

// Exits 0 for a valid document, 1 for an invalid one (with the validator's reason), and
// 3 for a schema the validator itself refuses.
constexpr const char* validator = R"(
import json, sys, jsonschema
schema = json.load(open(sys.argv[1]))
try:
    jsonschema.Draft202012Validator.check_schema(schema)
except jsonschema.SchemaError as e:
    print(e); sys.exit(3)
errors = list(jsonschema.Draft202012Validator(schema).iter_errors(json.load(open(sys.argv[2]))))
for e in errors: print(e.message)
sys.exit(1 if errors else 0)
)";

// Runs documents through a small Python validator and through the tool, and compares the two
// verdicts. SetUp writes the validator script that validate() later runs, so it has to come first.
// One test exports styles and validates the output; the other gives the same handwritten documents
// to the validator and to import.
class Schema : public StyleWorkspace {
protected:
    void SetUp() override {
        // GTEST_SKIP returns from SetUp and keeps the test body from running, so a machine without
        // the Python module reports a skip instead of a failure.
        if (shell("python3 -c 'import jsonschema'").status != 0)
            GTEST_SKIP() << "python3 with jsonschema (Debian: python3-jsonschema) is needed to validate";
        use_example_workspace();
        write("validate.py", validator);
    }

    // The validator's status and what it says for a document.
    test_support::ShellRun validate(const std::string& document) const {
        // Each call overwrites the same document.json, so only the latest document is there to
        // look at afterwards.
        write("document.json", document);
        return shell("cd " + shell_quoted(dir().string()) + " && python3 validate.py " +
                     shell_quoted(KROMATS_STYLE_SCHEMA) + " document.json");
    }
};

TEST_F(Schema, EveryExportIsValid) {
    // Code page 437 text beyond ASCII, an empty style and the longest texts beside the examples.
    write("odd.txt", "001,031,007,Caf\x82 \x09 \xb0\xb1\xb2 list\n255,255,255," + std::string(40, 'x') + "\n");
    // The only line is a comment, so the import succeeds with no elements and the export has an
    // empty list to validate.
    write("empty.txt", "* no elements\n");
    // These are assertions because the loop below exports the styles made here; without them it
    // would fail for a reason that has nothing to do with the schema.
    ASSERT_EQ(tool({"import", "ODD", "odd.txt", "--format", "sty"}).status, 0);
    ASSERT_EQ(tool({"import", "EMPTY", "empty.txt", "--format", "sty"}).status, 0);
    // Both the name, with 8 letters, and the description, with 25 characters, are as long as the
    // tool accepts.
    ASSERT_EQ(tool({"copy", "BLUE", "LONGNAME", std::string(25, 'd')}).status, 0);
    for (const char* style : {"BLUE", "DARK", "DEFAULT", "ODD", "EMPTY", "LONGNAME"}) {
        SCOPED_TRACE(style);
        const ToolRun exported = tool({"export", style});
        ASSERT_TRUE(ended_cleanly(exported));
        const auto [status, reason] = validate(exported.out);
        EXPECT_EQ(status, 0) << reason;
    }
}

TEST_F(Schema, AndImportAgreeOnWhatAStyleIs) {
    const std::string element = R"({"tag": 1, "colour": 31, "mono": 7, "description": "x"})";
    const struct {
        const char* what;
        std::string document;
        bool valid;
    } cases[] = {
        {"version 1", R"({"version": 1, "name": "A", "description": "d", "elements": [)" + element + "]}", true},
        {"no version, no name", R"({"description": "d", "elements": []})", true},
        {"another version", R"({"version": 2, "description": "d", "elements": []})", false},
        {"a member the format does not know", R"({"description": "d", "elements": [], "extra": 1})", false},
        {"an element's unknown member",
         R"({"description": "d", "elements": [{"tag": 1, "colour": 31, "mono": 7, "description": "x", "x": 0}]})",
         false},
        {"a number out of range",
         R"({"description": "d", "elements": [{"tag": 256, "colour": 31, "mono": 7, "description": "x"}]})", false},
        {"a missing field", R"({"description": "d", "elements": [{"tag": 1, "colour": 31, "mono": 7}]})", false},
        {"no elements", R"({"description": "d"})", false},
        {"a catalog description over 25 characters",
         R"({"description": ")" + std::string(26, 'd') + R"(", "elements": []})", false},
        {"an element description over 40 characters",
         R"({"description": "d", "elements": [{"tag": 1, "colour": 31, "mono": 7, "description": ")" +
             std::string(41, 'x') + "\"}]}",
         false},
        {"a line break", R"({"description": "a\nb", "elements": []})", false},
        {"a text where a number belongs",
         R"({"description": "d", "elements": [{"tag": "1", "colour": 31, "mono": 7, "description": "x"}]})", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto [status, reason] = validate(c.document);
        // An invalid document must give exactly 1. The validator's 3 for a faulty schema thus
        // cannot pass as a rejection.
        EXPECT_EQ(status, c.valid ? 0 : 1) << reason;
        // The "-" makes import read standard input. Each case imports to the same name, so the
        // second valid document lands on the NEW that the first one made and must still be
        // accepted. The first also shows that a "name" in the document, here A, need not match the
        // name on the command line.
        const ToolRun imported = tool({"import", "NEW", "-"}, c.document);
        EXPECT_EQ(imported.status, c.valid ? 0 : 1) << imported.err;
    }
}

}  // namespace
}  // namespace style_tool
