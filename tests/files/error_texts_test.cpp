// Every code the drivers set reaches the program with a text of its own and the file's name.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>

#include "driver_blocks.h"

namespace files_test {
namespace {

using namespace rt;

class ErrorTexts : public DriverTest {};

// The cases form one run over a single catalog: each starts from the files and open state the one
// before left, so they can't be reordered or run alone.
TEST_F(ErrorTexts, EachDriverErrorHasAClearTextAndNamesTheFile) {
    struct Case {
        std::uint16_t code;
        std::function<std::uint16_t()> provoke;
    };
    const Case cases[] = {
        {err::file_not_found, [&] { return open_catalog(); }},
        {err::not_open, [&] { return catalog(fn::record_count); }},
        {err::invalid_function, [&] { return catalog(0x77); }},
        {err::invalid_access, [&] { return open_catalog(0x07); }},
        {err::invalid_name,
         [&] {
             // The field is put back before the checks run, yet the error must still name
             // "../COLORS", so the reported name has to come from the failed call and not from the
             // field's present content.
             set_text(blocks_->catalog_name, "../COLORS");
             std::uint16_t code = open_catalog();
             set_text(blocks_->catalog_name, "COLORS");
             return code;
         }},
        {err::key_file_invalid,
         [&] {
             catalog(fn::create);
             std::filesystem::remove("COLORS.idx");
             return open_catalog();
         }},
        {err::file_in_use,
         [&] {
             // The first block still holds the catalog from the create in the case before, which
             // is what makes this second open fail.
             return catalog_on(blocks_->catalog2, fn::open, {open_mode::normal, {}, {}});
         }},
        {err::none,
         [&] {
             // A repair step: it rebuilds the removed key file and leaves the catalog open and
             // empty for the next cases.
             catalog(fn::rebuild_keys);
             catalog(fn::close);
             return open_catalog();
         }},
        {err::already_open, [&] { return open_catalog(); }},
        {err::no_record, [&] { return catalog(fn::key_first); }},
        {err::duplicate_key,
         [&] {
             // The first add succeeds and the second meets its key; only the second code is
             // returned.
             put("BLUE");
             catalog(fn::add_record);
             return catalog(fn::add_record);
         }},
        {err::file_exists, [&] { return catalog(fn::create); }},
        {err::access_denied,
         [&] {
             catalog(fn::close);
             open_catalog(open_mode::shared_read);
             put("RED");
             return catalog(fn::add_record);
         }},
        {err::fatal_file_error,
         [&] {
             catalog(fn::close);
             // Cutting the file to 10 bytes ruins the catalog, so this case has to come last.
             std::filesystem::resize_file("COLORS", 10);
             return open_catalog();
         }},
    };
    std::set<std::string> texts;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "code " << c.code);
        // A wrong code stops the test, since later cases build on this one's state.
        ASSERT_EQ(c.provoke(), c.code);
        if (c.code == err::none) continue;
        EXPECT_EQ(error_file(), c.code == err::invalid_name ? "../COLORS" : "COLORS");
        EXPECT_FALSE(error_text().empty());
        EXPECT_NE(error_text(), error_text_for(0xFFFF));  // not the core's fallback for unknown codes
        texts.insert(error_text());
    }
    // With 14 cases and one of them err::none, 13 different texts are expected.
    EXPECT_EQ(texts.size(), std::size(cases) - 1);  // no two conditions share a text
}

}  // namespace
}  // namespace files_test
