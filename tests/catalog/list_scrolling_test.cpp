// A catalog longer than the list: moving through it with the keys and the mouse, and
// the highlight after adding, changing and deleting a style somewhere in it.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "catalog_scenario.h"

namespace catalog_test {
namespace {

using Names = std::vector<std::string>;

std::string style(int i) {
    char name[8];
    std::snprintf(name, sizeof name, "S%02d", i);
    return name;
}
Names styles(int first, int last) {
    Names out;
    for (int i = first; i <= last; ++i) out.push_back(style(i));
    return out;
}

class ListScrolling : public CatalogFixture {
protected:
    void SetUp() override {
        CatalogFixture::SetUp();
        std::vector<std::pair<std::string, std::string>> records;
        for (int i = 0; i < 60; ++i) {
            records.emplace_back(style(i), "Style " + style(i));
            workspace_.write(style(i) + ".sty", "001,031,007,Text\n");
        }
        make_catalog(records);
    }
};

// The page and the highlighted line a step leaves the list showing.
struct Expect {
    const char* keys;
    int first, last;  // the styles on the page
    int highlighted;
};

void expect_page(Script& s, const Expect& e) {
    s.keys(e.keys);
    s.check([e](const Snapshot& d) {
        EXPECT_EQ(list_names(d), styles(e.first, e.last)) << e.keys << "\n" << d.dump();
        EXPECT_EQ(highlighted_name(d), style(e.highlighted)) << e.keys;
    });
}

TEST_F(ListScrolling, TheKeysMoveThroughTheWholeCatalogAPageAtATime) {
    const Expect steps[] = {
        {"Down Down", 0, 14, 2},
        {"PgDn", 15, 29, 17},  // the page moves, the highlight keeps its line
        {"PgDn PgDn", 45, 59, 47},
        {"PgDn", 45, 59, 59},  // no further page: the highlight goes to the last line
        {"Home", 0, 14, 0},
        {"End", 45, 59, 59},
        {"PgUp", 30, 44, 44},
        {"Up Up Up Up Up Up Up Up Up Up Up Up Up Up", 30, 44, 30},
        {"Up", 29, 43, 29},  // past the first line the page follows
        {"PgUp PgUp PgUp", 0, 14, 0},
        {"Up", 0, 14, 0},  // nothing before the first style
        {"Down Down Down Down Down Down Down Down Down Down Down Down Down Down Down", 1, 15, 15},
    };
    Script s;
    for (const Expect& e : steps) expect_page(s, e);
    s.keys("Alt+a");
    expect_clean_end(run_program(std::move(s)));
}

TEST_F(ListScrolling, TheWheelAndClicksMoveTheHighlight) {
    Script s;
    s.wheel(catalog_list.row(10), catalog_list.column(10), 16);
    s.check([](const Snapshot& d) {
        EXPECT_EQ(list_names(d), styles(2, 16)) << d.dump();
        EXPECT_EQ(highlighted_name(d), style(16));
    });
    s.click(catalog_list.row(4), catalog_list.column(10));  // the first line
    s.check([](const Snapshot& d) { EXPECT_EQ(highlighted_name(d), style(2)) << d.dump(); });
    s.wheel(catalog_list.row(10), catalog_list.column(10), -3);
    s.check([](const Snapshot& d) {
        EXPECT_EQ(list_names(d), styles(0, 14)) << d.dump();
        EXPECT_EQ(highlighted_name(d), style(0));
    });
    s.keys("Alt+a");
    expect_clean_end(run_program(std::move(s)));
}

TEST_F(ListScrolling, TheHighlightFollowsAnAddedChangedOrDeletedStyle) {
    Script s;
    s.keys("PgDn PgDn Down Down Down Down Down");  // S35, the sixth line of S30..S44
    s.keys("Insert").type("S99").keys("Tab").type("Last").keys("Tab Enter");
    s.check([](const Snapshot& d) {
        // The new style stands past the end: the page ends with it.
        Names page = styles(46, 59);
        page.push_back("S99");
        EXPECT_EQ(list_names(d), page) << d.dump();
        EXPECT_EQ(highlighted_name(d), "S99");
    });
    s.keys("Alt+c End Backspace Backspace").type("25X").keys("Tab Tab Enter");  // S99 renamed S25X
    s.check([](const Snapshot& d) {
        Names page = styles(12, 25);
        page.push_back("S25X");
        EXPECT_EQ(list_names(d), page) << d.dump();
        EXPECT_EQ(highlighted_name(d), "S25X");
    });
    s.keys("Up Up Up Up Up Alt+c Tab End").type(" changed").keys("Tab Enter");  // S21, line 10
    s.check([](const Snapshot& d) {
        EXPECT_EQ(list_line_text(d, 10), list_line_of("S21", "Style S21 changed")) << d.dump();
        EXPECT_EQ(highlighted_name(d), "S21");
    });
    s.keys("Delete Enter");
    s.check([](const Snapshot& d) {
        Names page = styles(12, 20);
        for (int i = 22; i <= 25; ++i) page.push_back(style(i));
        page.push_back("S25X");
        page.push_back(style(26));
        EXPECT_EQ(list_names(d), page) << d.dump();
        EXPECT_EQ(highlighted_name(d), "S22");  // the neighbour keeps the deleted line
    });
    s.keys("End Delete Enter");
    s.check([](const Snapshot& d) {
        EXPECT_EQ(list_names(d), styles(44, 58)) << d.dump();
        EXPECT_EQ(highlighted_name(d), "S58");  // the last style deleted: the one before it
        EXPECT_FALSE(std::filesystem::exists("S59.sty"));
    });
    s.keys("Alt+a");
    expect_clean_end(run_program(std::move(s)));
}

}  // namespace
}  // namespace catalog_test
