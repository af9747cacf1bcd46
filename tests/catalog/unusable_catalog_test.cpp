// A catalog the program cannot use for what its files are, not for what they hold: the
// program says which file and why, ends, and leaves every file as it found it.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <map>

#include "catalog_scenario.h"
#include "support/descriptor_limit.h"

namespace catalog_test {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

class UnusableCatalog : public TwoStyleCatalog {
protected:
    // What the directory holds: each name's kind (a link not followed) and a file's content.
    using Files = std::map<std::string, std::pair<fs::file_type, std::string>>;
    Files files() const {
        Files out;
        for (const auto& entry : fs::directory_iterator(".")) {
            const std::string name = entry.path().filename().string();
            const fs::file_type kind = entry.symlink_status().type();
            out[name] = {kind, kind == fs::file_type::regular ? workspace_.read(name) : ""};
        }
        return out;
    }
};

TEST_F(UnusableCatalog, WhatIsNoCatalogFileEndsTheProgramWithItsReportAndStaysAsItWas) {
    struct Case {
        const char* what;
        void (*make)();
        Lines report;
    };
    const Case cases[] = {
        {"a FIFO named COLORS.idx",
         [] {
             fs::remove("COLORS.idx");
             ASSERT_EQ(::mkfifo("COLORS.idx", 0666), 0);
         },
         {"Cause: COLORS File could not be opened", "File : COLORS.idx", "Error: 50 - Not A Regular File"}},
        {"a directory named COLORS.idx",
         [] {
             fs::remove("COLORS.idx");
             fs::create_directory("COLORS.idx");
         },
         {"Cause: COLORS File could not be opened", "File : COLORS.idx", "Error: 50 - Not A Regular File"}},
        {"COLORS a link that leads nowhere",
         [] {
             fs::remove("COLORS");
             fs::create_symlink("gone/COLORS", "COLORS");
         },
         {"Cause: COLORS File could not be opened", "File : COLORS", "Error: 50 - Not A Regular File"}},
        {"COLORS a link loop",
         [] {
             fs::remove("COLORS");
             fs::create_symlink("COLORS", "COLORS");
         },
         {"Cause: COLORS File could not be opened", "File : COLORS", "Error: 50 - Not A Regular File"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        make_catalog({{"BLUE", "Blue on white"}, {"RED", "Red alert"}});
        c.make();
        const Files before = files();
        static Lines shown;
        shown.clear();
        Script s;
        s.check([](const Snapshot& d) { shown = stop_box_lines(d); });
        s.keys("Enter");
        expect_clean_end(run_program(std::move(s)), 0);
        EXPECT_EQ(shown, c.report);
        EXPECT_EQ(files(), before) << "every file as it was, nothing made beside them";
        for (const char* name : {"COLORS", "COLORS.idx"}) fs::remove_all(name);
    }
}

TEST_F(UnusableCatalog, AHugeKeyFileIsRebuiltUnreadAfterTheMessage) {
    // The key file is derived from the data alone: one far too large for it is not read
    // but rebuilt, as any other that does not fit.
    constexpr std::uintmax_t huge = std::uintmax_t(100) << 30;  // sparse
    fs::resize_file("COLORS.idx", huge);
    Script s;
    s.check([](const Snapshot& d) {
        ASSERT_TRUE(message_shown(d)) << d.dump();
        EXPECT_EQ(message_line(d, 1), centred("COLORS Key file is invalid"));
        EXPECT_EQ(message_line(d, 3), centred("Press OK to rebuild keyfile"));
    });
    s.keys("Enter");
    s.check([](const Snapshot& d) {
        EXPECT_FALSE(message_shown(d)) << d.dump();
        EXPECT_EQ(list_names(d), (std::vector<std::string>{"BLUE", "RED"}));
    });
    s.keys("Alt+a");
    expect_clean_end(run_program(std::move(s)));
    EXPECT_LT(fs::file_size("COLORS.idx"), std::uintmax_t(4096));
}

TEST_F(UnusableCatalog, NoFreeFileDescriptorIsReportedAsSuch) {
    // A run with descriptors first: the undefined-behaviour sanitizer checks each dynamic
    // type once, through a pipe, which it could not make in the run without them.
    expect_clean_end(run_program(Script{}.keys("Alt+a")));
    static Lines shown;
    shown.clear();
    Script s;
    s.check([](const Snapshot& d) { shown = stop_box_lines(d); });
    s.keys("Enter");
    Outcome out;
    {
        test_support::NoFreeDescriptors none;
        out = run_program(std::move(s));
    }
    expect_clean_end(out, 0);
    EXPECT_EQ(shown,
              (Lines{"Cause: COLORS File could not be opened", "File : COLORS", "Error: 4 - Too Many Open Files"}));
    EXPECT_EQ(catalog_records().size(), 2u);
}

}  // namespace
}  // namespace catalog_test
