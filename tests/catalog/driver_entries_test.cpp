// The program reaches each file through the driver entry it keeps for it, and hands that
// same entry to OPEN_FILE and to the list box: with both entries replaced by recording
// ones, every kind of access of a whole session shows up at the replacements.
#include <gtest/gtest.h>

#include <set>

#include "catalog_scenario.h"
#include "kromats/file_drivers.h"

namespace catalog_test {
namespace {

std::set<std::uint8_t> catalog_calls, style_calls;

rt::DriverResult recording_catalog(std::uint8_t function, rt::FileControlBlock& fcb, const rt::DriverExtra& extra) {
    catalog_calls.insert(function);
    return rt::ZORRTM21(function, fcb, extra);
}

rt::DriverResult recording_style(std::uint8_t function, rt::FileControlBlock& fcb, const rt::DriverExtra& extra) {
    style_calls.insert(function);
    return rt::ZORASCII(function, fcb, extra);
}

class DriverEntries : public TwoStyleCatalog {
protected:
    void SetUp() override {
        TwoStyleCatalog::SetUp();
        catalog_calls.clear();
        style_calls.clear();
        kromats::catalog_driver = recording_catalog;
        kromats::style_driver = recording_style;
    }
    void TearDown() override {
        kromats::catalog_driver = rt::ZORRTM21;
        kromats::style_driver = rt::ZORASCII;
        CatalogFixture::TearDown();
    }
};

TEST_F(DriverEntries, EveryAccessOfASessionGoesThroughTheEntriesTheProgramKeeps) {
    Script s;
    s.keys("Alt+s Alt+c Right Enter Alt+v");                                    // BLUE: colour 0x1F -> 0x90, Save
    s.keys("Alt+i").type("GREEN").keys("Tab").type("Grass").keys("Tab Enter");  // template copied, record added
    s.check([](const Snapshot& d) {
        ASSERT_FALSE(form_shown(d)) << d.dump();
        EXPECT_EQ(list_names(d), (std::vector<std::string>{"BLUE", "GREEN", "RED"}));
        EXPECT_EQ(highlighted_name(d), "GREEN");
    });
    s.keys("Alt+d Enter");  // GREEN and its file deleted
    s.check([](const Snapshot& d) { EXPECT_EQ(list_names(d), (std::vector<std::string>{"BLUE", "RED"})) << d.dump(); });
    s.keys("Alt+a");
    expect_clean_end(run_program(std::move(s)));
    kromats::catalog_driver = rt::ZORRTM21;
    kromats::style_driver = rt::ZORASCII;

    // OPEN_FILE (open), the list box (reads along the key) and the record form.
    namespace fn = rt::fn;
    for (std::uint8_t f : {fn::open, fn::add_record, fn::delete_record})
        EXPECT_EQ(catalog_calls.count(f), 1u) << int(f);
    bool list_read = false;
    for (std::uint8_t f : {fn::key_first, fn::key_last, fn::key_next, fn::key_previous, fn::key_seek})
        list_read = list_read || catalog_calls.count(f) != 0;
    EXPECT_TRUE(list_read) << "the list box read the catalog through another entry";
    // OPEN_FILE and the element list (open, reading, Save), the record form (copy, removal).
    for (std::uint8_t f : {fn::open, fn::close, fn::start_reading, fn::end_of_file, fn::read_next, fn::empty_file,
                           fn::add_record, fn::copy_file, fn::remove_file})
        EXPECT_EQ(style_calls.count(f), 1u) << int(f);
    EXPECT_TRUE(catalog_calls.count(fn::copy_file) == 0 && style_calls.count(fn::delete_record) == 0)
        << "each file is used with its own driver";

    // The recorded entries forwarded to the real drivers: the session's work is on disk.
    EXPECT_EQ(catalog_records(),
              (std::vector<std::pair<std::string, std::string>>{{"BLUE", "Blue on white"}, {"RED", "Red alert"}}));
    EXPECT_EQ(workspace_.read("BLUE.sty").rfind("001,144,007,Blue text", 0), 0u) << workspace_.read("BLUE.sty");
    EXPECT_FALSE(workspace_.exists("GREEN.sty"));
}

}  // namespace
}  // namespace catalog_test
