// A Save that cannot write the style file says so instead of returning as if it had
// succeeded, and keeps the element list open with the changes of the visit, so that
// the user can free space and save again, or cancel. The disk fills up through the
// process's file size limit, which stops the rewrite part of the way through.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>

#include "style_scenario.h"
#include "support/workspace.h"

namespace {

using namespace style_test;

bool shows(const Snapshot& s, const std::string& text) {
    for (int row = 1; row <= rt::headless::rows; ++row)
        if (s.row_text(row).find(text) != std::string::npos) return true;
    return false;
}

// From here on no file of this process can grow past 4 KiB; restored by disk_freed().
rlimit saved_limit{};
void disk_fills_up() {
    std::signal(SIGXFSZ, SIG_IGN);
    ::getrlimit(RLIMIT_FSIZE, &saved_limit);
    rlimit limit = saved_limit;
    limit.rlim_cur = 4096;
    ::setrlimit(RLIMIT_FSIZE, &limit);
}
void disk_freed() {
    ::setrlimit(RLIMIT_FSIZE, &saved_limit);
    std::signal(SIGXFSZ, SIG_DFL);
}

std::string element_line(int n, int mono) {
    char line[64];
    std::snprintf(line, sizeof line, "%03d,031,%03d,Element number %d", n, mono, n);
    return line;
}

std::string style_content(int changed_mono) {
    std::string content;
    for (int n = 1; n <= 200; ++n) content += element_line(n, n == 2 ? changed_mono : 7) + "\n";
    return content;
}

int hidden_files() {
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator("."))
        count += entry.path().filename().string().front() == '.';
    return count;
}

TEST(SaveFailure, TheListStaysOpenWithItsChangesToSaveAgainOrCancel) {
    struct Case {
        const char* then;  // after the failed Save, with the space free again
        int mono_in_file;  // of element 2 when the element list has gone
    };
    for (const Case c : {Case{"Alt+v", 0x17}, Case{"Alt+a", 0x07}}) {
        SCOPED_TRACE(c.then);
        test_support::Workspace ws;
        const std::string original = style_content(0x07);
        ws.write("FULL.sty", original);
        ASSERT_GT(original.size(), 4096u);

        Script s;
        s.keys("Down Alt+m Down Enter");  // element 2's mono 0x07: one grid row down is 0x17
        s.check([](const Snapshot&) { disk_fills_up(); });
        s.keys("Alt+v");
        s.check([](const Snapshot& d) {
            disk_freed();
            EXPECT_TRUE(shows(d, "Disk Full")) << d.dump();
            EXPECT_TRUE(shows(d, "could not be saved")) << d.dump();
        });
        s.keys("Enter");
        s.check([&](const Snapshot& d) {
            // Back in the element list on element 2, its new mono attribute still there.
            const auto o = find_element_list(d);
            ASSERT_TRUE(o.has_value()) << "the element list has gone\n" << d.dump();
            EXPECT_EQ(d.text(o->row + 18, o->column + 13, 16), "Element number 2") << d.dump();
            EXPECT_EQ(d.attribute(o->row + 19, o->column + 12), 0x17) << d.attribute_dump();
            EXPECT_EQ(ws.read("FULL.sty"), original);
            EXPECT_EQ(hidden_files(), 0) << "the failed rewrite left its temporary behind";
        });
        s.keys(c.then);
        const Outcome out = run_program(std::move(s), [] {
            kromats::data().STYLE_FILE_NAME = "FULL.sty";
            SELECT_STYLE();
        });
        disk_freed();
        expect_clean_end(out);
        EXPECT_EQ(ws.read("FULL.sty"), style_content(c.mono_in_file));
    }
}

// A style file that is a symbolic link another user made: Save refuses it with a message
// that names the link, the element list stays with its change, and the file it leads to
// is untouched; once the link is the user's own, Save writes through it.
TEST(SaveFailure, ALinkOfAnotherUserIsNotFollowedAndTheListKeepsItsChanges) {
    if (::geteuid() != 0) GTEST_SKIP() << "giving a link to another user needs root";
    test_support::Workspace dots;
    const std::string original = style_content(0x07);
    dots.write("kept.sty", original);
    test_support::Workspace ws;
    std::filesystem::create_symlink(dots.path() / "kept.sty", "LINK.sty");
    ASSERT_EQ(::lchown("LINK.sty", 65534, 65534), 0);

    Script s;
    s.keys("Down Alt+m Down Enter");  // element 2's mono 0x07: one grid row down is 0x17
    s.keys("Alt+v");
    s.check([](const Snapshot& d) {
        EXPECT_TRUE(shows(d, "Link Not Followed: LINK.sty is owned by another user")) << d.dump();
        EXPECT_TRUE(shows(d, "could not be saved")) << d.dump();
    });
    s.keys("Enter");
    s.check([&](const Snapshot& d) {
        const auto o = find_element_list(d);
        ASSERT_TRUE(o.has_value()) << "the element list has gone\n" << d.dump();
        EXPECT_EQ(d.attribute(o->row + 19, o->column + 12), 0x17) << d.attribute_dump();
        EXPECT_EQ(dots.read("kept.sty"), original);
        EXPECT_TRUE(std::filesystem::is_symlink("LINK.sty"));
        EXPECT_EQ(hidden_files(), 0);
        ASSERT_EQ(::lchown("LINK.sty", ::geteuid(), ::getegid()), 0);
    });
    s.keys("Alt+v");
    const Outcome out = run_program(std::move(s), [] {
        kromats::data().STYLE_FILE_NAME = "LINK.sty";
        SELECT_STYLE();
    });
    expect_clean_end(out);
    EXPECT_EQ(dots.read("kept.sty"), style_content(0x17));
    EXPECT_TRUE(std::filesystem::is_symlink("LINK.sty"));
}

}  // namespace
