// import refuses malformed input with the place of each fault, and changes nothing.
#include <gtest/gtest.h>

#include "style_workspace.h"

namespace style_tool {
namespace {

// Feeds import a table of malformed documents and command lines, and compares the exit status, the
// whole of standard error and the workspace's contents with what a refusal must leave. One loop
// runs the table with the input on standard input; a second test does the same for files given by
// name, where the message starts with the file's name instead. Both take contents() before the
// first run and expect it unchanged afterwards.
struct MalformedCase {
    const char* what;
    // The style name comes first, then any options, such as --format sty for input that is not
    // JSON.
    std::vector<std::string> arguments;  // after "import"
    std::string input;                   // standard input
    std::string refusal;                 // standard error
};

class MalformedImport : public StyleWorkspace {};

// A well-formed element to put ahead of a faulty one. The fault then lies in the second element,
// and the message has to say /elements/1, which shows that elements are counted from 0 and that
// the good one draws no complaint.
const std::string element = R"({"tag": 1, "colour": 31, "mono": 7, "description": "Window"})";

TEST_F(MalformedImport, IsRefusedWithTheFaultsPlaceAndChangesNothing) {
    // Syntax and nesting faults are placed by line and column, both counted from 1: in the third
    // line of the first case, three blanks and "2 " put the x at 3:6. Faults in well-formed JSON
    // are placed by a JSON Pointer, in which "/" is written ~1 and "~" is written ~0, so the
    // member "a/b~" appears as a~1b~0. For nesting, the document, its elements array and an
    // element make the 3 levels, so the first bracket of a fourth is the one reported, at 2:23 in
    // the case with the tag.
    const MalformedCase cases[] = {
        {"bad JSON",
         {"NEW"},
         "{\"description\": \"x\",\n \"elements\": [1,\n   2 x]}",
         "kromats-style: standard input:3:6: syntax error while parsing array - invalid literal; last read: '2 x'; "
         "expected ']'\n"},
        {"no JSON at all",
         {"NEW"},
         "",
         "kromats-style: standard input:1:1: syntax error while parsing value - unexpected end of input; expected "
         "'[', '{', or a literal\n"},
        {"missing fields",
         {"NEW"},
         R"({"elements": [{"tag": 1, "mono": 7, "description": "x"}]})",
         "kromats-style: standard input: the document: the field \"description\" is missing\n"
         "kromats-style: standard input: /elements/0: the field \"colour\" is missing\n"},
        {"numbers outside 0-255 or none",
         {"NEW"},
         R"({"description": "d", "elements": [)" + element +
             R"(, {"tag": 256, "colour": -1, "mono": 1.5, "description": "x"}]})",
         "kromats-style: standard input: /elements/1/tag: 256 is not a number from 0 to 255\n"
         "kromats-style: standard input: /elements/1/colour: -1 is not a number from 0 to 255\n"
         "kromats-style: standard input: /elements/1/mono: 1.5 is not a number from 0 to 255\n"},
        {"an element description over 40 characters",
         {"NEW"},
         R"({"description": "d", "elements": [{"tag": 1, "colour": 31, "mono": 7, "description": ")" +
             std::string(41, 'x') + "\"}]}",
         "kromats-style: standard input: /elements/0/description: 41 characters are more than the 40 it holds\n"},
        {"a catalog description over 25 characters",
         {"NEW"},
         R"({"description": ")" + std::string(26, 'd') + R"(", "elements": []})",
         "kromats-style: standard input: /description: 26 characters are more than the 25 it holds\n"},
        {"a character the display cannot show",
         {"NEW"},
         R"({"description": "tab\t", "elements": []})",
         "kromats-style: standard input: /description: character 4 is not in code page 437, the display's "
         "character set\n"},
        {"no style object",
         {"NEW"},
         "[]",
         "kromats-style: standard input: the document: a style is an object with a description and elements\n"},
        {"a name that is no style name",
         {"TOO-LONG9"},
         R"({"description": "d", "elements": []})",
         "kromats-style import: \"TOO-LONG9\" is not a valid style name: it takes 1 to 8 letters, digits, \"-\", "
         "\"_\" or \"$\"\nTry 'kromats-style import --help'.\n"},
        {"a name with a path in it",
         {"../x"},
         R"({"description": "d", "elements": []})",
         "kromats-style import: \"../x\" is not a valid style name: it takes 1 to 8 letters, digits, \"-\", \"_\" "
         "or \"$\"\nTry 'kromats-style import --help'.\n"},
        {"a version of the format this tool does not know",
         {"NEW"},
         R"({"version": 2, "description": "d", "elements": []})",
         "kromats-style: standard input: /version: 2 is not a version of the format this tool reads (1)\n"},
        {"members the format does not know, beside the style's and an element's",
         {"NEW"},
         R"({"description": "d", "extra": 1, "elements": [{"tag": 1, "colour": 31, "mono": 7, "description": "x",)"
         R"( "a/b~": true}]})",
         "kromats-style: standard input: /extra: the format has no member \"extra\"\n"
         "kromats-style: standard input: /elements/0/a~1b~0: the format has no member \"a/b~\"\n"},
        {"a number too large for any number type",
         {"NEW"},
         R"({"description": "d", "elements": [)" + element + R"(, {"tag": 1e400, "colour": 31}]})",
         "kromats-style: standard input: /elements/1/tag: the number 1e400 is out of range\n"},
        {"line breaks in descriptions",
         {"NEW"},
         R"({"description": "two\nlines", "elements": [{"tag": 1, "colour": 31, "mono": 7, "description": "a\rb"}]})",
         "kromats-style: standard input: /description: character 4 is a line break, which a text here cannot hold\n"
         "kromats-style: standard input: /elements/0/description: character 2 is a line break, which a text here "
         "cannot hold\n"},
        {"nesting deeper than a style can be, refused before it is built (an element's tag)",
         {"NEW"},
         R"({"description": "d",)"
         "\n"
         R"( "elements": [{"tag": )" +
             std::string(60000, '[') + std::string(60000, ']') + "}]}",
         "kromats-style: standard input:2:23: nested deeper than a style can be (3 levels)\n"},
        {"nesting deeper than a style can be (a description; brackets in texts do not count)",
         {"NEW"},
         R"({"description": "[[[{{{", "elements": [{"tag": 1, "colour": 31, "mono": 7, "description": )" +
             std::string(60000, '{') + "}]}",
         "kromats-style: standard input:1:91: nested deeper than a style can be (3 levels)\n"},
        {"a style file with faulty lines",
         {"NEW", "--format", "sty"},
         "001,031,007,fine\n 002,031,007,hidden\n003,x,007,bad\n004,031\n005,031,007," + std::string(41, 'd') + "\n",
         "kromats-style: standard input:2: the line begins with a blank, so this data line is skipped as a comment\n"
         "kromats-style: standard input:3: colour \"x\" is not a number from 0 to 255 (read as 0)\n"
         "kromats-style: standard input:4: a data line has 3 commas (tag,colour,mono,description), this one has 1\n"
         "kromats-style: standard input:5: the description has 41 characters, more than the 40 an element holds\n"},
        {"an existing style replaced by malformed input",
         {"BLUE"},
         R"({"description": "d", "elements": [{}]})",
         "kromats-style: standard input: /elements/0: the field \"tag\" is missing\n"
         "kromats-style: standard input: /elements/0: the field \"colour\" is missing\n"
         "kromats-style: standard input: /elements/0: the field \"mono\" is missing\n"
         "kromats-style: standard input: /elements/0: the field \"description\" is missing\n"},
    };
    // The last case imports over BLUE, so the workspace needs that style beforehand; the other
    // cases use a name it must not gain.
    use_example_workspace();
    // One snapshot serves the whole table because no case may change anything. Should one case get
    // through, the cases after it fail this comparison as well, so the first failure is the one to
    // look at.
    const auto before = contents();
    for (const MalformedCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> arguments{"import"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const ToolRun run = tool(arguments, c.input);
        // The expected status is derived from the refusal text. A fault in the command line ends
        // with the hint "Try '...'" and gives 2, as for TOO-LONG9 with its 9 characters; a fault
        // in the input gives 1. A new case for a command line fault must therefore have the hint
        // in its text.
        EXPECT_EQ(run.status, c.refusal.find("Try '") != std::string::npos ? 2 : 1);
        // The whole text is compared, so a missing, additional or reordered message fails. The
        // empty element {} has to give four lines, in the order tag, colour, mono, description.
        EXPECT_EQ(run.err, c.refusal);
        EXPECT_EQ(contents(), before);
    }
}

TEST_F(MalformedImport, AFileGivenByNameIsNamedInTheFault) {
    use_example_workspace();
    // The second line has two blanks, "elements", a colon, a blank and the opening bracket in
    // column 15, so the stray brace is at 2:16.
    write("in.json", "{\"description\": \"d\",\n  \"elements\": [}\n");
    // Taken after in.json is written, so that the input file does not itself count as a change.
    const auto before = contents();
    ToolRun run = tool({"import", "NEW", "in.json"});
    EXPECT_EQ(run.status, 1);
    // The first 32 characters reach just into the word "syntax": they cover the file name and the
    // position but leave the rest of the parser's wording open.
    EXPECT_EQ(run.err.substr(0, 32), "kromats-style: in.json:2:16: syn") << run.err;
    run = tool({"import", "NEW", "missing.json"});
    EXPECT_EQ(run.status, 1);
    // Nothing was read from this file, so the message has no line or column.
    EXPECT_EQ(run.err, "kromats-style: missing.json: File Not Found\n");
    // One comparison at the end covers both refused imports.
    EXPECT_EQ(contents(), before);
}

}  // namespace
}  // namespace style_tool
