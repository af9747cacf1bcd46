// OPEN_FILE against a scripted driver: every row of the failure table, the driver calls
// it makes, the messages it shows and the exit code it ends the program with.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "catalog_scenario.h"

namespace catalog_test {
namespace {

// A driver whose open, create, rebuild and close report the codes it is given, in order,
// and which records every call.
struct ScriptedDriver {
    // A missing file that is created but then refused is written {2, 0, 5}: the first open takes
    // 2, the create 0 and the second open 5.
    std::deque<std::uint16_t> codes;  // for open, create, rebuild-keys and close; 0 when used up
    // The tests compare this list exactly, so an extra, missing or reordered driver call fails
    // them.
    std::vector<std::string> calls;
    std::string name = "COLORS";
    std::string error_file;  // the file errors name when not the file itself
};
// Global because the driver is a plain function with no argument to carry the script; open_with
// fills it again before each run.
ScriptedDriver fake;

rt::DriverResult scripted(std::uint8_t function, rt::FileControlBlock&, const rt::DriverExtra& extra) {
    switch (function) {
    // Returns before a code is taken, so asking for the name neither uses up a code nor changes
    // the error that is being reported.
    case rt::fn::file_name: fake.calls.push_back("name"); return {0, fake.name};
    case rt::fn::open:
        // The number is the mode of the open: 22 for the ordinary open, 12 for the exclusive one
        // before a rebuild. An open in any other mode is recorded as "open ?", which matches no
        // expected list.
        fake.calls.push_back(extra.number == 0x22 ? "open 22" : extra.number == 0x12 ? "open 12" : "open ?");
        break;
    case rt::fn::create: fake.calls.push_back("create"); break;
    case rt::fn::rebuild_keys: fake.calls.push_back("rebuild"); break;
    case rt::fn::close: fake.calls.push_back("close"); break;
    // A function the tests do not expect is recorded by its number and so shows up in the
    // comparison of calls.
    default: fake.calls.push_back("function " + std::to_string(function)); break;
    }
    std::uint16_t code = 0;
    if (!fake.codes.empty()) {
        code = fake.codes.front();
        fake.codes.pop_front();
    }
    // The outcome travels through the runtime's error state, not through the result, which is
    // empty for these functions. Texts are given for 32 and 47 alone; "Access Denied" for code 5
    // in the expected report therefore has to come from outside the driver.
    if (code == 0) rt::clear_error();
    else
        rt::set_error(code, fake.error_file.empty() ? fake.name : fake.error_file,
                      code == 32   ? "File In Use"
                      : code == 47 ? "Fatal File Error"
                                   : "");
    return {};
}

// Set right after OPEN_FILE, so it stays false when OPEN_FILE ends the program instead of
// returning to its caller.
bool returned = false;

// Sets the driver, the flag and the program's data afresh before each run, since all three are
// global. Without an error_file, errors name the file itself.
Outcome open_with(std::deque<std::uint16_t> codes, Script s, std::string name = "COLORS", std::string error_file = {}) {
    // The values follow the order of the fields: codes, calls, name, error_file. The empty braces
    // start the record of calls anew.
    fake = ScriptedDriver{std::move(codes), {}, std::move(name), std::move(error_file)};
    returned = false;
    kromats::data() = kromats::initial_program_data();
    return rt::headless::run(std::move(s), kromats::program_image(), [] {
        kromats::OPEN_FILE(scripted, kromats::data().COLORS);
        returned = true;
    });
}

using Calls = std::vector<std::string>;

TEST(OpenFile, OpensWithoutAWordWhenTheFileIsThereOrIsMadeEmpty) {
    struct Case {
        const char* what;
        std::deque<std::uint16_t> codes;
        Calls calls;
    };
    // In the last case the first open takes 2, file not found; the create and the second open then
    // succeed. Code 52 ends the sequence at the first open, just like 0.
    const Case cases[] = {
        {"opened", {0}, {"open 22"}},
        {"52 counts as opened", {52}, {"open 22"}},
        {"missing: created and opened", {2, 0, 0}, {"open 22", "create", "open 22"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The script is empty because none of these cases should put up a box that needs a key.
        const Outcome out = open_with(c.codes, Script{});
        expect_clean_end(out);
        EXPECT_TRUE(returned);
        EXPECT_EQ(fake.calls, c.calls);
    }
}

TEST(OpenFile, AFileThatStillCannotBeOpenedIsReportedAndEndsTheProgramWithZero) {
    struct Case {
        const char* what;
        std::deque<std::uint16_t> codes;
        Calls calls;
        std::string error_line;
    };
    // The create's result decides what follows: 41 is reported at once, with no second open, while
    // 80, the file already exists, leads to another open, and that open's 32 is what gets
    // reported.
    const Case cases[] = {
        {"held by another process", {32}, {"open 22", "name"}, "Error: 32 - File In Use"},
        {"created but not opened", {2, 0, 5}, {"open 22", "create", "open 22", "name"}, "Error: 5 - Access Denied"},
        // The create's own failure, not the missing file of an open after it.
        {"not created", {2, 41}, {"open 22", "create", "name"}, "Error: 41 - Input/Output Error"},
        {"created meanwhile by another process that holds it",
         {2, 80, 32},
         {"open 22", "create", "open 22", "name"},
         "Error: 32 - File In Use"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Static so that the check can fill it without a capture, and cleared so that a case
        // cannot pass on the report of the one before.
        static std::vector<std::string> report;
        report.clear();
        Script s;
        s.check([](const Snapshot& d) { report = stop_box_lines(d); });
        s.keys("Enter");
        const Outcome out = open_with(c.codes, std::move(s));
        // The exit code is 0 although the open failed; the report in the box is what tells the
        // user.
        expect_clean_end(out, 0);
        EXPECT_FALSE(returned);
        EXPECT_EQ(fake.calls, c.calls);
        EXPECT_EQ(report,
                  (std::vector<std::string>{"Cause: COLORS File could not be opened", "File : COLORS", c.error_line}));
    }
}

TEST(OpenFile, ADamagedKeyFileIsRebuiltAfterOneMessage) {
    static int messages = 0;
    messages = 0;
    Script s;
    s.check([](const Snapshot& d) {
        ASSERT_TRUE(message_shown(d)) << d.dump();
        ++messages;
        EXPECT_EQ(message_line(d, 1), centred("COLORS Key file is invalid"));
        EXPECT_EQ(message_line(d, 3), centred("Press OK to rebuild keyfile"));
    });
    s.keys("Enter");
    // Five codes for seven calls: the open takes 46, then the exclusive open, the rebuild, the
    // close and the second ordinary open take 0 each. The two name requests take none.
    const Outcome out = open_with({46, 0, 0, 0, 0}, std::move(s));
    expect_clean_end(out);
    EXPECT_TRUE(returned);
    EXPECT_EQ(messages, 1);
    EXPECT_EQ(fake.calls, (Calls{"open 22", "name", "open 12", "rebuild", "close", "open 22", "name"}));
}

TEST(OpenFile, ARebuildThatFailsEndsTheProgramWith46) {
    Script s;
    s.check([](const Snapshot& d) { EXPECT_EQ(message_line(d, 1), centred("COLORS Key file is invalid")); });
    s.keys("Enter");
    s.check(expect_cannot_repair_box);
    s.keys("Enter");
    // The exclusive open is refused; only the rebuild's own failure counts.
    const Outcome out = open_with({46, 32, 32}, std::move(s));
    expect_clean_end(out, 46);
    EXPECT_FALSE(returned);
    // The rebuild is tried even though the exclusive open before it got 32. After its failure
    // there is no close and no further open, just the name for the box.
    EXPECT_EQ(fake.calls, (Calls{"open 22", "name", "open 12", "rebuild", "name"}));
}

TEST(OpenFile, AReopenFailingAfterASuccessfulRebuildIsReported) {
    static std::vector<std::string> report;
    Script s;
    s.keys("Enter");  // the key-file message
    s.check([](const Snapshot& d) { report = stop_box_lines(d); });
    s.keys("Enter");
    // The last code goes to the open after the rebuild and the close. That failure is reported
    // like any other refused open and ends with 0, not with the 46 of a failed rebuild.
    const Outcome out = open_with({46, 0, 0, 0, 32}, std::move(s));
    expect_clean_end(out, 0);
    EXPECT_FALSE(returned);
    EXPECT_EQ(report, (std::vector<std::string>{"Cause: COLORS File could not be opened", "File : COLORS",
                                                "Error: 32 - File In Use"}));
}

// Code 48 is a success with a notice: the user is told where the dropped bytes went, and OPEN_FILE
// returns to its caller.
TEST(OpenFile, ALastChangeCutOffIsToldAndTheFileStaysOpen) {
    struct Case {
        const char* what;
        std::deque<std::uint16_t> codes;
        Calls calls;
        int messages;  // the key-file message first, where the cut came with a rebuild
    };
    // In the second case 46 goes to the first open, 0 to the exclusive one and 48 to the rebuild.
    // The notice comes before the close and the reopening, as the name request between "rebuild"
    // and "close" shows.
    const Case cases[] = {
        {"on open", {48}, {"open 22", "name"}, 1},
        {"on the rebuild",
         {46, 0, 48, 0, 0},
         {"open 22", "name", "open 12", "rebuild", "name", "close", "open 22", "name"},
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        static std::vector<std::string> shown;
        shown.clear();
        Script s;
        // One check and one Enter for each expected box, in the order the boxes appear.
        for (int i = 0; i < c.messages; ++i) {
            s.check([](const Snapshot& d) {
                ASSERT_TRUE(message_shown(d)) << d.dump();
                for (int line = 1; line <= 3; ++line) shown.push_back(message_line(d, line));
            });
            s.keys("Enter");
        }
        // The driver names the file the bytes went to as the error's file.
        const Outcome out = open_with(c.codes, std::move(s), "COLORS", "COLORS.cut-20250102-030405");
        expect_clean_end(out);
        EXPECT_TRUE(returned);
        EXPECT_EQ(fake.calls, c.calls);
        // Three lines are kept for each box, so 3 entries in the first case and 6 in the second.
        ASSERT_EQ(shown.size(), 3u * c.messages);
        // The notice is the last box in both cases; in the second, the first three entries belong
        // to the key-file message.
        EXPECT_EQ(std::vector<std::string>(shown.end() - 3, shown.end()),
                  (std::vector<std::string>{centred("COLORS The last change could not be read"),
                                            centred("and was dropped; its bytes are kept in"),
                                            centred("COLORS.cut-20250102-030405")}));
    }
}

TEST(OpenFile, AFatalFileErrorIsShownAndEndsTheProgramWith47) {
    struct Case {
        const char* what;
        std::string name;
        std::string line1;
    };
    // "Error accessing: " takes 17 of the line's 45 characters, which leaves 28. The long name has
    // 40, so its last 12, from "2" to ".sty", are cut off.
    const Case cases[] = {
        {"short name", "COLORS", "Error accessing: COLORS"},
        // "Error accessing: " leaves room for 28 characters of the name.
        {"long name cut at 45", "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.sty",
         "Error accessing: ABCDEFGHIJKLMNOPQRSTUVWXYZ01"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Lets the check below reach the running case without a capture.
        static const Case* current;
        current = &c;
        Script s;
        s.check([](const Snapshot& d) {
            ASSERT_TRUE(message_shown(d)) << d.dump();
            EXPECT_EQ(message_line(d, 1), centred(current->line1));
            EXPECT_EQ(message_line(d, 2), centred("Code: 47 Fatal File Error"));
            EXPECT_EQ(message_line(d, 3), centred("Press OK to return to DOS"));
        });
        s.keys("Enter");
        const Outcome out = open_with({47}, std::move(s), c.name);
        expect_clean_end(out, 47);
        EXPECT_FALSE(returned);
        // Code 47 leads to no create, rebuild or second open; after the name for the message the
        // program ends.
        EXPECT_EQ(fake.calls, (Calls{"open 22", "name"}));
    }
}

}  // namespace
}  // namespace catalog_test
