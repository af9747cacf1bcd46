// The record form's guards and messages: the DEFAULT style, duplicate names, a failed
// update, a blank name and a template that cannot be copied.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <filesystem>

#include "catalog_scenario.h"

namespace catalog_test {
namespace {

using Records = std::vector<std::pair<std::string, std::string>>;
using Names = std::vector<std::string>;

// Each test starts from the styles BLUE and RED, each with a style file, beside the template
// default.sty. A test first records keys and checks in a Script; nothing happens until run_program
// plays it, so the checks see the screen as it is at their place among the keys. What the catalog
// and the files hold is compared after the run.
class RecordForm : public TwoStyleCatalog {};

// The guard is tried with three spellings of the name, and each case also closes the warning in
// another way: Enter, Esc or a mouse click. Afterwards the record, the highlight and the template
// file must be as they were.
TEST_F(RecordForm, TheDefaultStyleCannotBeDeletedInAnyLetterCase) {
    struct Case {
        const char* name;
        const char* close;
    };
    const Case cases[] = {{"DEFAULT", "Enter"}, {"Default", "Esc"}, {"dEfAuLt", "click"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        make_catalog({{"BLUE", "Blue on white"}, {c.name, "The template"}});
        // Read before the run, so that the comparison at the end shows a template that was removed
        // or rewritten in between.
        const std::string template_text = workspace_.read("default.sty");
        Script s;
        // The list opens on BLUE, so Down is needed to reach the template's record before Delete.
        s.keys("Down Delete");
        s.check([](const Snapshot& d) {
            // A failed ASSERT returns from this lambda, not from the test: the rest of the script
            // still plays and the comparisons after the run are still made.
            ASSERT_TRUE(warning_shown(d)) << d.dump();
            EXPECT_FALSE(form_shown(d));
        });
        // Here "click" is a marker for the mouse and not a key name. The std::string makes this a
        // comparison of the text; two char pointers would compare addresses.
        if (std::string(c.close) == "click") s.click(warning.row(4), warning.column(19));
        else s.keys(c.close);
        // The case may be captured by reference because run_program plays the script to its end
        // within this pass of the loop.
        s.check([&c](const Snapshot& d) {
            EXPECT_FALSE(warning_shown(d)) << d.dump();
            EXPECT_FALSE(form_shown(d));
            EXPECT_EQ(list_names(d), (Names{"BLUE", c.name}));
            EXPECT_EQ(highlighted_name(d), c.name);
        });
        s.keys("Alt+a");
        expect_clean_end(run_program(std::move(s)));
        EXPECT_EQ(catalog_records(), (Records{{"BLUE", "Blue on white"}, {c.name, "The template"}}));
        // Checked ahead of the read, so that a deleted template is reported as missing and not as
        // a difference in content.
        ASSERT_TRUE(workspace_.exists("default.sty"));
        EXPECT_EQ(workspace_.read("default.sty"), template_text);
    }
}

// The name is refused when the record is saved, not when the field is left: the script gets
// through the description to OK before the message appears. The form then stays open with its
// input, and a corrected name must be enough to save.
TEST_F(RecordForm, ADuplicateNameIsReportedAndCanBeCorrected) {
    struct Case {
        const char* what;
        const char* open;   // keys that open the form, focus on the name
        const char* erase;  // keys that empty the name
        const char* duplicate;
        const char* corrected;
        // The names expected on the screen after the correction, in list order; records below is
        // what the catalog file must hold once the program has ended.
        Names listed;
        Records records;
    };
    // Each duplicate has four letters, as the four Backspaces after the refusal assume. A new case
    // with a longer name would leave its first letters in front of the corrected one.
    const Case cases[] = {
        {"add, same name",
         "Insert",
         "",
         "BLUE",
         "NAVY",
         {"BLUE", "NAVY", "RED"},
         {{"BLUE", "Blue on white"}, {"NAVY", "dup"}, {"RED", "Red alert"}}},
        {"add, name differing only in case",
         "Insert",
         "",
         "blue",
         "teal",
         {"BLUE", "RED", "teal"},
         {{"BLUE", "Blue on white"}, {"RED", "Red alert"}, {"teal", "dup"}}},
        {"change to another style's name",
         "Down Alt+c",
         "End Backspace Backspace Backspace",
         "Blue",
         "ROSE",
         {"BLUE", "ROSE"},
         {{"BLUE", "Blue on white"}, {"ROSE", "Red alertdup"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        make_catalog({{"BLUE", "Blue on white"}, {"RED", "Red alert"}});
        // A static can be used in the lambdas below without a capture. Its initialiser would run
        // just once, so the pointer is set by a separate assignment for each case.
        static const Case* current;
        current = &c;
        Script s;
        s.keys(c.open);
        if (*c.erase) s.keys(c.erase);
        // End matters for the change: the description already holds "Red alert", and "dup" typed
        // after it gives the expected "Red alertdup". In an add the field is blank and the result
        // is "dup".
        s.type(c.duplicate).keys("Tab End").type("dup").keys("Tab Enter");
        s.check([](const Snapshot& d) {
            ASSERT_TRUE(message_shown(d)) << d.dump();
            EXPECT_EQ(message_line(d, 1), centred("This record creates a duplicate key entry"));
            EXPECT_EQ(message_line(d, 2), centred("The unique key field(s) are listed below:"));
            EXPECT_EQ(message_line(d, 3), centred("[ CLR:STYLE_FILE ]"));
        });
        s.keys("Enter");
        s.check([](const Snapshot& d) {
            ASSERT_TRUE(form_shown(d)) << d.dump();
            EXPECT_EQ(form_field_colour(d, 1), 0x07);  // the focus is back on the name
        });
        // The two Tabs pass over the description without typing. That "dup" still reaches the
        // record shows that the refusal kept what had been entered.
        s.keys("End Backspace Backspace Backspace Backspace").type(c.corrected).keys("Tab Tab Enter");
        s.check([](const Snapshot& d) {
            ASSERT_FALSE(form_shown(d)) << d.dump();
            EXPECT_EQ(list_names(d), current->listed);
            EXPECT_EQ(highlighted_name(d), current->corrected);
        });
        s.keys("Alt+a");
        expect_clean_end(run_program(std::move(s)));
        EXPECT_EQ(catalog_records(), c.records);
        EXPECT_EQ(workspace_.read("BLUE.sty"), "001,031,007,Blue text\n");  // never replaced by the template
        if (std::string(c.open) == "Insert") {
            // The corrected name needs its own copy of the template, although an earlier name was
            // already reported by the field in the same add.
            EXPECT_EQ(workspace_.read(std::string(c.corrected) + ".sty"), workspace_.read("default.sty"));
        } else {
            // The refused name moved nothing; the corrected one took the file along.
            EXPECT_EQ(workspace_.read("ROSE.sty"), "001,079,007,Red text\n");
            EXPECT_FALSE(workspace_.exists("RED.sty"));
        }
    }
}

// The copy is made when the name field is left, not when the record is saved. Two names in one add
// therefore give two files but one record.
TEST_F(RecordForm, EveryNameTheFieldReportsDuringAnAddGetsATemplateCopy) {
    Script s;
    // The first Tab reports ONE. Shift+Tab goes back, and End with three Backspaces clears those
    // three letters before TWO is typed.
    s.keys("Insert").type("ONE").keys("Tab Shift+Tab End Backspace Backspace Backspace").type("TWO");
    s.keys("Tab").type("Second").keys("Tab Enter");
    s.check([](const Snapshot& d) { EXPECT_EQ(list_names(d), (Names{"BLUE", "RED", "TWO"})) << d.dump(); });
    s.keys("Alt+a");
    expect_clean_end(run_program(std::move(s)));
    // ONE must not appear here: its file was made, but OK was pressed with TWO in the field.
    EXPECT_EQ(catalog_records(), (Records{{"BLUE", "Blue on white"}, {"RED", "Red alert"}, {"TWO", "Second"}}));
    EXPECT_EQ(workspace_.read("TWO.sty"), workspace_.read("default.sty"));
    EXPECT_EQ(workspace_.read("ONE.sty"), workspace_.read("default.sty"));  // the first name's copy stays
}

// Disk-full errors are provoked by a limit on the size of files this process may write. The limit
// is set by a check in the middle of the script and lifted by the next one, so the keys of
// complete alone run under it.
TEST_F(RecordForm, AFailedUpdateIsReportedAndLeavesOnlyCancel) {
    struct Case {
        const char* what;
        const char* open;      // opens the form and does what must still succeed
        const char* complete;  // finishes the form once the catalog cannot grow
        const char* heading;
    };
    // The split between open and complete decides what happens under the limit. In the add, the
    // Tab after N E W belongs to open because leaving the name copies the template, and that write
    // has to succeed. The change of name types its N under the limit: moving BLUE.sty to BLUEN.sty
    // does not make a file grow.
    const Case cases[] = {
        {"add", "Insert N E W Tab", "Tab Enter", "Error attempting to ADD Record"},
        {"change", "Alt+c Tab End", "X Tab Enter", "Error attempting to CHANGE Record"},
        // The file moves first; the refused record takes it back to the old name.
        {"change of name", "Alt+c End", "N Tab Tab Enter", "Error attempting to CHANGE Record"},
        {"delete", "Alt+d", "Enter", "Error attempting to DELETE Record"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        make_catalog({{"BLUE", "Blue on white"}, {"RED", "Red alert"}});
        // Shared by two lambdas without captures: the first check stores the old limit here and
        // the second puts it back.
        static rlimit saved{};
        static const Case* current;
        current = &c;
        Script s;
        s.keys(c.open);
        s.check([](const Snapshot& d) {
            ASSERT_TRUE(form_shown(d)) << d.dump();
            // From here the catalog cannot grow: every write to it fails.
            std::signal(SIGXFSZ, SIG_IGN);
            getrlimit(RLIMIT_FSIZE, &saved);
            // A copy of the old limits in which just the soft one is lowered. The hard limit
            // stays, so an ordinary user may raise the soft one again afterwards.
            rlimit limit = saved;
            // The size is taken at this moment, with the form open, so the limit lies exactly at
            // the present end of the catalog.
            limit.rlim_cur = rlim_t(std::filesystem::file_size("COLORS"));
            setrlimit(RLIMIT_FSIZE, &limit);
        });
        s.keys(c.complete);
        s.check([](const Snapshot& d) {
            // Restored before the first ASSERT, which could leave the lambda early and keep the
            // limit on the rest of the run and on later tests.
            setrlimit(RLIMIT_FSIZE, &saved);
            std::signal(SIGXFSZ, SIG_DFL);
            ASSERT_TRUE(message_shown(d)) << d.dump();
            EXPECT_EQ(message_line(d, 1), centred(current->heading));
            EXPECT_EQ(message_line(d, 2), centred("The file: colors could not be updated"));
            EXPECT_EQ(message_line(d, 3), centred("Code:39: Disk Full"));
        });
        s.keys("Enter");
        s.check([](const Snapshot& d) {
            ASSERT_TRUE(form_shown(d)) << d.dump();
            // With the focus on it the name field shows 0x07, as other tests here check. 0x78
            // therefore also says that the focus did not return to the name, unlike after a
            // duplicate.
            EXPECT_EQ(form_field_colour(d, 1), 0x78);
            EXPECT_EQ(form_field_colour(d, 2), 0x78);
            EXPECT_EQ(form_field_colour(d, 4), 0x18);
            EXPECT_EQ(form_field_colour(d, 5), 0x47);  // Cancel, focused
        });
        s.keys("Tab Tab Enter");  // nowhere else to go: Enter still presses Cancel
        s.check([](const Snapshot& d) {
            EXPECT_FALSE(form_shown(d)) << d.dump();
            EXPECT_EQ(list_names(d), (Names{"BLUE", "RED"}));
            // No case moves the highlight before opening the form, so it must still be on the
            // first style.
            EXPECT_EQ(highlighted_name(d), "BLUE");
        });
        s.keys("Alt+a");
        expect_clean_end(run_program(std::move(s)));
        EXPECT_EQ(catalog_records(), (Records{{"BLUE", "Blue on white"}, {"RED", "Red alert"}}));
        // A refused delete or change of name leaves the style's file in place.
        EXPECT_EQ(workspace_.read("BLUE.sty"), "001,031,007,Blue text\n");
        EXPECT_FALSE(workspace_.exists("BLUEN.sty"));
    }
}

// OK refuses a blank name and returns to the field. Since leaving the name field is what copies
// the template, the Tab over the blank name must not make a file either.
TEST_F(RecordForm, ABlankNameGetsNeitherAFileNorARecord) {
    Script s;
    s.keys("Insert Tab").type("No name").keys("Tab Enter");
    s.check([](const Snapshot& d) {
        ASSERT_TRUE(form_shown(d)) << d.dump();
        EXPECT_EQ(form_field_colour(d, 1), 0x07);  // OK sent the focus back to the name
    });
    // Pressing on with Enter must not get past the refusal; Esc is what leaves the form.
    s.keys("Enter Enter Enter");
    s.check([](const Snapshot& d) { ASSERT_TRUE(form_shown(d)) << d.dump(); });
    s.keys("Esc");
    s.check([](const Snapshot& d) { EXPECT_EQ(list_names(d), (Names{"BLUE", "RED"})) << d.dump(); });
    s.keys("Alt+a");
    expect_clean_end(run_program(std::move(s)));
    EXPECT_EQ(catalog_records(), (Records{{"BLUE", "Blue on white"}, {"RED", "Red alert"}}));
    // A copy made for a blank name would be called just ".sty", so a leading dot gives it away.
    // The iterator itself leaves out the entries "." and "..".
    for (const auto& entry : std::filesystem::directory_iterator("."))
        EXPECT_NE(entry.path().filename().string().front(), '.') << entry.path();
}

// The copy fails as soon as the name is left, so the stop box comes up before a description is
// entered. Closing it closes the form as well, and no record is added.
TEST_F(RecordForm, ATemplateThatCannotBeCopiedIsReportedAndTheFormCloses) {
    struct Case {
        const char* what;
        bool template_there;
        const char* name;
        const char* text;
    };
    // The slash separates directories: A/B.sty would mean a file B.sty in a directory A, and the
    // name is refused as a file name.
    const Case cases[] = {
        {"template missing", false, "NEW", "default.sty: File Not Found"},
        {"name not allowed as a file name", true, "A/B", "A/B.sty: Invalid File Name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The first case deletes the template, so the second has to put it back; otherwise it
        // would fail for the first case's reason.
        if (!c.template_there) std::filesystem::remove("default.sty");
        else workspace_.copy_example("default.sty");
        static std::vector<std::string> shown;
        // The static outlives a pass of the loop. Without this, a run whose check was never
        // reached could pass on the lines of the case before.
        shown.clear();
        Script s;
        s.keys("Insert").type(c.name).keys("Tab");
        s.check([](const Snapshot& d) { shown = stop_box_lines(d); });
        s.keys("Enter");
        s.check([](const Snapshot& d) {
            EXPECT_FALSE(form_shown(d)) << d.dump();
            EXPECT_EQ(list_names(d), (Names{"BLUE", "RED"}));
        });
        s.keys("Alt+a");
        expect_clean_end(run_program(std::move(s)));
        EXPECT_EQ(shown, (std::vector<std::string>{c.text}));
        EXPECT_EQ(catalog_records(), (Records{{"BLUE", "Blue on white"}, {"RED", "Red alert"}}));
    }
}

// Here the error does not stop the operation: once the box is closed, the record goes although its
// file was already missing.
TEST_F(RecordForm, AStyleFileThatCannotBeRemovedIsReportedAndTheDeleteGoesOn) {
    std::filesystem::remove("RED.sty");
    const std::string template_text = workspace_.read("default.sty");
    static std::vector<std::string> shown;
    shown.clear();
    Script s;
    // Down selects RED, Alt+d opens the form for the delete and Enter confirms it.
    s.keys("Down Alt+d Enter");
    s.check([](const Snapshot& d) { shown = stop_box_lines(d); });
    s.keys("Enter");
    s.check([](const Snapshot& d) {
        EXPECT_FALSE(form_shown(d)) << d.dump();
        EXPECT_EQ(list_names(d), (Names{"BLUE"}));
        EXPECT_EQ(highlighted_name(d), "BLUE");
    });
    s.keys("Alt+a");
    expect_clean_end(run_program(std::move(s)));
    EXPECT_EQ(shown, (std::vector<std::string>{"File Not Found"}));
    EXPECT_EQ(catalog_records(), (Records{{"BLUE", "Blue on white"}}));
    // Neither the other style's file nor the template may be removed in place of the missing one.
    EXPECT_EQ(workspace_.read("BLUE.sty"), "001,031,007,Blue text\n");
    EXPECT_EQ(workspace_.read("default.sty"), template_text);
}

// Not based on TwoStyleCatalog, so the run starts without styles.
class EmptyDirectory : public CatalogFixture {};

TEST_F(EmptyDirectory, WithoutTheTemplateTheFirstStyleFailsVisiblyAndTheProgramEnds) {
    std::filesystem::remove("default.sty");
    static std::vector<std::string> shown;
    Script s;
    // There is no Insert first: with an empty catalog the script can type a name straight away.
    s.type("NEW").keys("Tab");
    s.check([](const Snapshot& d) { shown = stop_box_lines(d); });
    s.keys("Enter");
    // No Alt+a was sent. After the stop box is closed the program has to end by itself.
    expect_clean_end(run_program(std::move(s)));
    EXPECT_EQ(shown, (std::vector<std::string>{"default.sty: File Not Found"}));
    EXPECT_TRUE(catalog_records().empty());
}

}  // namespace
}  // namespace catalog_test
