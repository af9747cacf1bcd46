// An empty directory holding only the template: the catalog is created, the list and the
// form for a first style appear at once, and the first style is added or the program ends.
#include <gtest/gtest.h>

#include "catalog_scenario.h"

namespace catalog_test {
namespace {

class FirstStyle : public CatalogFixture {};

TEST_F(FirstStyle, CancellingTheFirstFormEndsTheProgramWithACreatedEmptyCatalog) {
    Script s;
    s.check([](const Snapshot& d) {
        EXPECT_TRUE(catalog_list_shown(d)) << d.dump();
        ASSERT_TRUE(form_shown(d)) << d.dump();
        EXPECT_EQ(form_request(d), centred("Record will be added", 30));
        EXPECT_EQ(form_name(d), std::string(8, ' '));
    });
    s.keys("Esc");
    const Outcome out = run_program(std::move(s));
    expect_clean_end(out);
    EXPECT_TRUE(workspace_.exists("COLORS"));
    EXPECT_TRUE(catalog_records().empty());
    EXPECT_FALSE(workspace_.exists(".sty"));
}

TEST_F(FirstStyle, AddingTheFirstStyleCopiesTheTemplateAndListsIt) {
    Script s;
    s.type("BLUE").keys("Tab").type("Blue and white").keys("Tab Enter");
    s.check([](const Snapshot& d) {
        ASSERT_FALSE(form_shown(d)) << d.dump();
        EXPECT_EQ(list_line_text(d, 1), list_line_of("BLUE", "Blue and white"));
        // The description starts in column 12 of the line.
        EXPECT_EQ(list_line_text(d, 1).substr(11, 14), "Blue and white");
        EXPECT_EQ(list_line_text(d, 2), std::string(37, ' '));
        EXPECT_EQ(highlighted_name(d), "BLUE");
        EXPECT_TRUE(change_enabled(d));
        EXPECT_TRUE(delete_enabled(d));
    });
    s.keys("Alt+a");
    const Outcome out = run_program(std::move(s));
    expect_clean_end(out);
    EXPECT_EQ(catalog_records(), (std::vector<std::pair<std::string, std::string>>{{"BLUE", "Blue and white"}}));
    ASSERT_TRUE(workspace_.exists("BLUE.sty"));
    EXPECT_EQ(workspace_.read("BLUE.sty"), workspace_.read("default.sty"));
}

}  // namespace
}  // namespace catalog_test
