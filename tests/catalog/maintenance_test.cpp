// Adding, changing and deleting styles from the catalog list, with the buttons and with
// the keys on the list, and what happens to the styles' files.
#include <gtest/gtest.h>

#include <filesystem>

#include "catalog_scenario.h"

namespace catalog_test {
namespace {

using Records = std::vector<std::pair<std::string, std::string>>;

// The tests count on the two records this starts with, BLUE "Blue on white" and RED "Red alert",
// with the highlight on BLUE when the program opens.
class Maintenance : public TwoStyleCatalog {};

// Works on the current directory, so the checks, which capture nothing and cannot reach
// workspace_, can look for a style's file while the program is still running.
bool file_exists(const char* name) { return std::filesystem::exists(name); }

// One run carries a style through its whole life: GREEN is added, RED is changed, GREEN is
// deleted. Each step starts from the highlight the step before it left, so the steps cannot be
// reordered without changing the keys between them.
TEST_F(Maintenance, InsertChangeAndDeleteButtonsKeepTheListInStepAndTheFocusOnIt) {
    Script s;
    s.keys("Alt+i");
    s.check([](const Snapshot& d) {
        ASSERT_TRUE(form_shown(d)) << d.dump();
        EXPECT_EQ(form_request(d), centred("Record will be added", 30));
        EXPECT_EQ(form_name(d), std::string(8, ' '));
        EXPECT_EQ(form_description(d), std::string(25, ' '));
    });
    // GREEN sorts between BLUE and RED, so the new line has to appear as the second one and not at
    // the end of the list.
    s.type("GREEN").keys("Tab").type("Grass").keys("Tab Enter");
    s.check([](const Snapshot& d) {
        ASSERT_FALSE(form_shown(d)) << d.dump();
        EXPECT_EQ(list_names(d), (std::vector<std::string>{"BLUE", "GREEN", "RED"}));
        EXPECT_EQ(list_line_text(d, 2), list_line_of("GREEN", "Grass"));
        EXPECT_EQ(highlighted_name(d), "GREEN");
        EXPECT_TRUE(file_exists("GREEN.sty"));
    });
    // If the focus had stayed on the Insert button, this key would not move the highlight from
    // GREEN to RED.
    s.keys("Down");  // the focus is back on the list
    s.check([](const Snapshot& d) { EXPECT_EQ(highlighted_name(d), "RED") << d.dump(); });
    s.keys("Alt+c");
    s.check([](const Snapshot& d) {
        ASSERT_TRUE(form_shown(d)) << d.dump();
        EXPECT_EQ(form_request(d), centred("Record will be changed", 30));
        EXPECT_EQ(form_name(d), "RED     ");
        EXPECT_EQ(form_description(d), "Red alert                ");
    });
    // End puts the cursor behind "Red alert", the five Backspaces take away "alert" and leave "Red
    // " with its space, and typing "zone" gives "Red zone".
    s.keys("Tab End Backspace Backspace Backspace Backspace Backspace").type("zone").keys("Tab Enter");
    s.check([](const Snapshot& d) {
        EXPECT_EQ(list_line_text(d, 3), list_line_of("RED", "Red zone"));
        EXPECT_EQ(highlighted_name(d), "RED");
    });
    // The change left the highlight on RED, the third line; one line up is GREEN, the style to
    // delete.
    s.keys("Up");
    s.keys("Alt+d");
    s.check([](const Snapshot& d) {
        ASSERT_TRUE(form_shown(d)) << d.dump();
        EXPECT_EQ(form_request(d), centred("Select OK to delete", 30));
        EXPECT_EQ(form_name(d), "GREEN   ");
        // The record can only be looked at: both entry fields are unavailable.
        EXPECT_EQ(form_field_colour(d, 1), 0x78);
        EXPECT_EQ(form_field_colour(d, 2), 0x78);
        // The file must still be there while the form waits for an answer; the check after Enter
        // then finds it gone.
        EXPECT_TRUE(file_exists("GREEN.sty"));
    });
    // No Tab is needed here: with both entry fields unavailable the form starts on its OK button.
    s.keys("Enter");
    s.check([](const Snapshot& d) {
        EXPECT_EQ(list_names(d), (std::vector<std::string>{"BLUE", "RED"}));
        EXPECT_EQ(highlighted_name(d), "RED");  // the neighbour of the deleted line
        EXPECT_FALSE(file_exists("GREEN.sty"));
    });
    s.keys("Alt+a");
    expect_clean_end(run_program(std::move(s)));
    EXPECT_EQ(catalog_records(), (Records{{"BLUE", "Blue on white"}, {"RED", "Red zone"}}));
    EXPECT_EQ(workspace_.read("BLUE.sty"), "001,031,007,Blue text\n");
    // Changing the description touches the catalog record alone, so the style's file keeps the
    // text it had before the run.
    EXPECT_EQ(workspace_.read("RED.sty"), "001,079,007,Red text\n");
}

// The same operations as with the buttons, started by the keys the list itself handles. AQUA sorts
// before BLUE, which also covers an insertion at the very top of the list.
TEST_F(Maintenance, InsertAndDeleteKeysOnTheListOpenTheFormAndLeaveTheFocusOnTheList) {
    Script s;
    s.keys("Insert");
    s.check([](const Snapshot& d) { EXPECT_EQ(form_request(d), centred("Record will be added", 30)) << d.dump(); });
    s.type("AQUA").keys("Tab").type("Sea").keys("Tab Enter");
    s.check([](const Snapshot& d) {
        EXPECT_EQ(list_names(d), (std::vector<std::string>{"AQUA", "BLUE", "RED"}));
        EXPECT_EQ(highlighted_name(d), "AQUA");
    });
    // Down has to reach the list straight after the form closes, or Delete would open the form for
    // AQUA instead of BLUE.
    s.keys("Down Delete");
    s.check([](const Snapshot& d) {
        EXPECT_EQ(form_request(d), centred("Select OK to delete", 30)) << d.dump();
        EXPECT_EQ(form_name(d), "BLUE    ");
    });
    s.keys("Enter");
    s.check([](const Snapshot& d) {
        EXPECT_EQ(list_names(d), (std::vector<std::string>{"AQUA", "RED"}));
        EXPECT_EQ(highlighted_name(d), "RED");
        EXPECT_FALSE(file_exists("BLUE.sty"));
    });
    // RED took over the deleted line and the highlight; moving up to AQUA shows that the list
    // still has the focus after a deletion.
    s.keys("Up");
    s.check([](const Snapshot& d) { EXPECT_EQ(highlighted_name(d), "AQUA") << d.dump(); });
    s.keys("Alt+a");
    expect_clean_end(run_program(std::move(s)));
    EXPECT_EQ(catalog_records(), (Records{{"AQUA", "Sea"}, {"RED", "Red alert"}}));
    // A new style starts as a copy of the template, whichever way the form was opened.
    EXPECT_EQ(workspace_.read("AQUA.sty"), workspace_.read("default.sty"));
}

TEST_F(Maintenance, CancellingTheFormChangesNothing) {
    struct Case {
        const char* what;
        const char* open;
        const char* cancel;
    };
    // Alt+c stands in both columns of the first case: on the list it presses Change, in the open
    // form it presses Cancel. In the last case the delete form starts on OK, so one Tab leads to
    // Cancel.
    const Case cases[] = {
        {"change, Cancel button", "Alt+c", "Alt+c"},
        {"change, Esc in the name", "Alt+c", "Esc"},
        {"delete, Esc", "Delete", "Esc"},
        {"delete, Cancel button", "Alt+d", "Tab Enter"},
    };
    // The cases share one directory, and the program starts anew for each. They can follow one
    // another because a cancelled form must leave the records and files as they were.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Script s;
        s.keys(c.open);
        s.check([](const Snapshot& d) { ASSERT_TRUE(form_shown(d)) << d.dump(); });
        s.keys(c.cancel);
        s.check([](const Snapshot& d) {
            ASSERT_FALSE(form_shown(d)) << d.dump();
            EXPECT_EQ(list_names(d), (std::vector<std::string>{"BLUE", "RED"}));
            EXPECT_EQ(highlighted_name(d), "BLUE");
        });
        s.keys("Alt+a");
        expect_clean_end(run_program(std::move(s)));
        EXPECT_EQ(catalog_records(), (Records{{"BLUE", "Blue on white"}, {"RED", "Red alert"}}));
        EXPECT_TRUE(workspace_.exists("BLUE.sty"));
    }
}

TEST_F(Maintenance, EnterAndADoubleClickOnALineOpenThatStylesElements) {
    struct Case {
        const char* what;
        bool double_click;
    };
    // Both ways must open RED, the second line. Enter needs a Down first, since the highlight
    // starts on BLUE; the double click has to select the line as well as open it. Row 5 is the
    // second line because the list's first line is row 4.
    for (const Case& c : {Case{"Enter", false}, Case{"double click", true}}) {
        SCOPED_TRACE(c.what);
        Script s;
        if (c.double_click) s.double_click(catalog_list.row(5), catalog_list.column(6));
        else s.keys("Down Enter");
        s.check([](const Snapshot& d) {
            EXPECT_NE(d.dump().find("Current:  RED.sty"), std::string::npos) << d.dump();
            EXPECT_NE(d.dump().find("Red text"), std::string::npos);
        });
        s.keys("Alt+a");  // Cancel of the element list
        // Leaving the element list must return to the catalog list with RED still highlighted, not
        // to a list started again at its first line.
        s.check([](const Snapshot& d) {
            EXPECT_TRUE(catalog_list_shown(d)) << d.dump();
            EXPECT_EQ(highlighted_name(d), "RED");
        });
        // The first Alt+a closed the element list; this one closes the catalog list and with it
        // the program.
        s.keys("Alt+a");
        expect_clean_end(run_program(std::move(s)));
    }
}

TEST_F(Maintenance, SelectOnTheDefaultStyleOpensTheTemplate) {
    // Replaces the fixture's records. DEFAULT sorts after BLUE, so one Down reaches it before
    // Alt+s selects it.
    make_catalog({{"BLUE", "Blue on white"}, {"DEFAULT", "The template"}});
    Script s;
    s.keys("Down Alt+s");
    s.check([](const Snapshot& d) {
        // DEFAULT.sty names the same file as default.sty.
        EXPECT_NE(d.dump().find("Current:  DEFAULT.sty"), std::string::npos) << d.dump();
        EXPECT_NE(d.dump().find("Window background"), std::string::npos);
    });
    s.keys("Alt+a Alt+a");
    expect_clean_end(run_program(std::move(s)));
}

// Built on the plain fixture, without the two styles, so that the test's single record is the
// whole catalog.
class LastStyle : public CatalogFixture {};

TEST_F(LastStyle, DeletingTheLastStyleReopensTheFormAndCancelEnds) {
    make_catalog({{"ONLY", "The only one"}});
    workspace_.write("ONLY.sty", "001,031,007,Text\n");
    Script s;
    s.keys("Delete");
    s.check([](const Snapshot& d) { EXPECT_EQ(form_name(d), "ONLY    ") << d.dump(); });
    s.keys("Enter");
    // Deleting the only record leaves the catalog empty, and the program then asks for a first
    // style by itself, just as it does when started in an empty directory.
    s.check([](const Snapshot& d) {
        ASSERT_TRUE(form_shown(d)) << d.dump();
        EXPECT_EQ(form_request(d), centred("Record will be added", 30));
        EXPECT_FALSE(file_exists("ONLY.sty"));
    });
    // With no style to list, cancelling this form ends the program, so no Alt+a follows as in the
    // other tests.
    s.keys("Esc");
    expect_clean_end(run_program(std::move(s)));
    EXPECT_TRUE(catalog_records().empty());
}

}  // namespace
}  // namespace catalog_test
