// Style files the element list cannot use for what they are (far too large, not a file at
// all) and a Save without a free file descriptor: the user is told the real cause, and
// the file stays as it was.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <string>

#include "style_scenario.h"
#include "support/descriptor_limit.h"
#include "support/workspace.h"

namespace {

using namespace style_test;
namespace fs = std::filesystem;

std::string shown_text(const Snapshot& s) {
    std::string all;
    for (int row = 1; row <= rt::headless::rows; ++row) all += s.row_text(row) + "\n";
    return all;
}

TEST(UnusableStyleFile, IsReportedInTheStopBoxAndEndsTheProgramUnread) {
    struct Case {
        const char* what;
        void (*make)();
        const char* error;
    };
    const Case cases[] = {
        {"far too large", [] { fs::resize_file("BLUE.sty", std::uintmax_t(100) << 30); }, "Error: 49 - File Too Large"},
        {"a FIFO",
         [] {
             fs::remove("BLUE.sty");
             ASSERT_EQ(::mkfifo("BLUE.sty", 0666), 0);
         },
         "Error: 50 - Not A Regular File"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test_support::Workspace ws;
        ws.write("BLUE.sty", "001,031,007,Text\n");
        c.make();
        const fs::file_status before = fs::status("BLUE.sty");
        const std::uintmax_t size = fs::is_regular_file(before) ? fs::file_size("BLUE.sty") : 0;
        static std::string shown;
        shown.clear();
        Script s;
        s.check([](const Snapshot& d) { shown = shown_text(d); });
        s.keys("Enter");
        const Outcome out = run_element_list("BLUE.sty", std::move(s));
        expect_clean_end(out);
        EXPECT_NE(shown.find("Cause: BLUE.sty File could not be opened"), std::string::npos) << shown;
        EXPECT_NE(shown.find(c.error), std::string::npos) << shown;
        EXPECT_EQ(fs::status("BLUE.sty").type(), before.type());
        if (fs::is_regular_file(before)) { EXPECT_EQ(fs::file_size("BLUE.sty"), size); }
    }
}

TEST(UnusableStyleFile, ASaveWithoutAFreeFileDescriptorSaysSo) {
    // The file's name on disk differs in case from the catalog's, so the Save has to look
    // for it in the directory as well.
    test_support::Workspace ws;
    const std::string content = "* a comment\n001,031,007,Text\n";
    ws.write("blue.sty", content);
    static std::optional<test_support::NoFreeDescriptors> none;
    static std::string shown;
    shown.clear();
    Script s;
    s.check([](const Snapshot&) { none.emplace(); });
    s.keys("Alt+v");
    s.check([](const Snapshot& d) {
        shown = shown_text(d);
        none.reset();
    });
    s.keys("Enter Alt+a");  // the report, then Cancel in the element list that stays open
    const Outcome out = run_element_list("BLUE.sty", std::move(s));
    none.reset();
    expect_clean_end(out);
    EXPECT_NE(shown.find("Too Many Open Files"), std::string::npos) << shown;
    EXPECT_NE(shown.find("could not be saved"), std::string::npos) << shown;
    EXPECT_EQ(ws.read("blue.sty"), content);
}

}  // namespace
