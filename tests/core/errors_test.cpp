// The error state and the texts of the codes.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "runtime/errors.h"

namespace {

// The list is kept by hand, so a newly added code is checked only once it is entered here.
TEST(Errors, EveryListedCodeHasItsOwnText) {
    const std::uint16_t codes[] = {
        rt::err::file_not_found,    rt::err::access_denied,       rt::err::entry_not_found,   rt::err::no_record,
        rt::err::file_in_use,       rt::err::disk_full,           rt::err::duplicate_key,     rt::err::io_error,
        rt::err::key_file_invalid,  rt::err::fatal_file_error,    rt::err::already_open,      rt::err::not_open,
        rt::err::link_not_followed, rt::err::invalid_name,        rt::err::invalid_function,  rt::err::invalid_access,
        rt::err::file_exists,       rt::err::too_many_open_files, rt::err::last_change_moved, rt::err::file_too_large,
        rt::err::not_regular_file,  rt::err::last_change_unread};
    // Equal texts collapse into one entry: if two of the 22 codes shared a text, the set would end
    // with 21. It holds views, so the texts must stay valid until the loop is over.
    std::set<std::string_view> texts;
    for (std::uint16_t code : codes) {
        const std::string_view text = rt::error_text_for(code);
        EXPECT_FALSE(text.empty()) << code;
        // This works only while 999 has no text of its own.
        EXPECT_NE(text, rt::error_text_for(999)) << code << " falls through to the unknown text";
        texts.insert(text);
    }
    EXPECT_EQ(texts.size(), std::size(codes)) << "two codes share a text";
    EXPECT_EQ(rt::error_text_for(rt::err::file_not_found), "File Not Found");
    EXPECT_EQ(rt::error_text_for(rt::err::access_denied), "Access Denied");
    EXPECT_EQ(rt::error_text_for(rt::err::none), "");
    EXPECT_FALSE(rt::error_text_for(999).empty());
}

// The steps build on each other through the shared error state, so their order matters.
TEST(Errors, SetAndClear) {
    rt::set_error(rt::err::duplicate_key, "COLORS");
    EXPECT_EQ(rt::error_code(), rt::err::duplicate_key);
    EXPECT_EQ(rt::error_text(), rt::error_text_for(rt::err::duplicate_key));
    EXPECT_EQ(rt::error_file(), "COLORS");

    // The third argument replaces the code's standard text. The file is passed empty while
    // "COLORS" is still set, which shows that nothing carries over.
    rt::set_error(rt::err::io_error, "", "Disk on fire");
    EXPECT_EQ(rt::error_code(), rt::err::io_error);
    EXPECT_EQ(rt::error_text(), "Disk on fire");
    EXPECT_EQ(rt::error_file(), "") << "a new error replaces the file of the old one";

    // Clearing has to drop the custom text too, not just the code.
    rt::clear_error();
    EXPECT_EQ(rt::error_code(), 0);
    EXPECT_EQ(rt::error_text(), "");
    EXPECT_EQ(rt::error_file(), "");
}

}  // namespace
