// A style file rewrite still pending when the text-file driver is next asked to open,
// remove, copy or rename a file is committed first. When that commit does not reach the
// disk, the call says so, naming the rewritten file, and does nothing else: the rewritten
// file keeps its old content and the other file is left as it was.
#include <gtest/gtest.h>

#include <cerrno>
#include <string_view>

#include "failing_calls.h"
#include "files/driver_blocks.h"

namespace fault_test {
namespace {

class PendingRewrite : public files_test::DriverTest {
protected:
    void TearDown() override { fail_nothing(); }
};

TEST_F(PendingRewrite, ACommitThatFailsBeforeTheNextCallIsThatCallsErrorAndTheCallDoesNothing) {
    auto next_call_is_refused = [&](const char* what, std::uint8_t function, std::string_view new_name = {}) {
        SCOPED_TRACE(what);
        workspace_.write("A.sty", "old line\n");
        workspace_.write("B.sty", "another style\n");
        ASSERT_EQ(open_style("A.sty"), rt::err::none);
        ASSERT_EQ(style(rt::fn::empty_file), rt::err::none);
        put_line("new line");
        ASSERT_EQ(style(rt::fn::add_record), rt::err::none);

        fail_calls(Call::fdatasync, 1, 1, EIO);  // the rewrite's sync before it takes the name
        set_text(blocks_->style_name, "B.sty");  // the second block names B.sty
        EXPECT_EQ(style_on(blocks_->style2, function, {rt::open_mode::normal, {}, new_name}), rt::err::io_error);
        fail_nothing();
        EXPECT_EQ(rt::error_file(), "A.sty");
        EXPECT_EQ(workspace_.read("A.sty"), "old line\n");
        EXPECT_EQ(workspace_.read("B.sty"), "another style\n");
        EXPECT_FALSE(workspace_.exists("C.sty"));

        style(rt::fn::close);
        style_on(blocks_->style2, rt::fn::close);
    };
    next_call_is_refused("open", rt::fn::open);
    next_call_is_refused("remove", rt::fn::remove_file);
    next_call_is_refused("copy", rt::fn::copy_file, "C.sty");
    next_call_is_refused("rename", rt::fn::rename_file, "C.sty");
}

}  // namespace
}  // namespace fault_test
