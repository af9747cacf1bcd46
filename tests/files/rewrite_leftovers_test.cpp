// Temporaries of style rewrites whose process was killed are removed when the style file
// is next opened; a rewrite still pending in a live process keeps its temporary.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <ctime>
#include <filesystem>
#include <set>

#include "child_process.h"
#include "driver_blocks.h"

namespace files_test {
namespace {

using namespace rt;

class RewriteLeftovers : public DriverTest {
protected:
    static std::set<std::string> hidden_files() {
        std::set<std::string> names;
        for (auto& e : std::filesystem::directory_iterator(".")) {
            std::string name = e.path().filename().string();
            if (name[0] == '.') names.insert(name);
        }
        return names;
    }
    // Dates a file back, as a leftover of a rewrite killed an hour ago would be.
    static void age(const std::string& name) {
        const timespec times[2] = {{std::time(nullptr) - 3600, 0}, {std::time(nullptr) - 3600, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, name.c_str(), times, 0), 0) << name;
    }
};

TEST_F(RewriteLeftovers, AKilledRewritesTemporaryGoesAndALiveOnesStays) {
    workspace_.write("s.sty", "old\n");
    ChildProcess writer({[&] { return open_style("s.sty"); },
                         [&] {
                             if (auto code = style(fn::empty_file)) return code;
                             put_line("new");
                             return style(fn::add_record);
                         },
                         [&] { return style(fn::close); }});
    ASSERT_EQ(writer.step(), 0);
    ASSERT_EQ(writer.step(), 0);
    auto live = hidden_files();
    ASSERT_EQ(live.size(), 1u);
    const std::string pending = *live.begin();
    age(pending);  // its age alone does not make it a leftover: its process holds it

    // Left by a killed rewrite: no process holds it.
    workspace_.write(".s.sty.Ab12Cd", "half a rewrite\n");
    age(".s.sty.Ab12Cd");
    // Not this file's leftovers (another name, another case, not a temporary's form), or too
    // fresh to tell from a rewrite that is about to lock it.
    const std::set<std::string> kept = {".s.sty.Fresh1", ".t.sty.Ab12Cd", ".S.STY.zz99zz", ".s.sty.Ab12C",
                                        ".s.styxAb12Cd"};
    for (const std::string& name : kept) {
        workspace_.write(name, "x\n");
        if (name != ".s.sty.Fresh1") age(name);
    }

    ASSERT_EQ(open_style("s.sty", open_mode::shared_read), 0);
    auto after = hidden_files();
    EXPECT_EQ(after.count(".s.sty.Ab12Cd"), 0u);
    EXPECT_EQ(after.count(pending), 1u);
    for (const std::string& name : kept) EXPECT_EQ(after.count(name), 1u) << name;
    EXPECT_EQ(read_all(), (std::vector<std::string>{"old"}));

    // The live rewrite still commits.
    ASSERT_EQ(writer.step(), 0);
    EXPECT_EQ(workspace_.read("s.sty"), "new\n");
    EXPECT_EQ(hidden_files().count(pending), 0u);
}

TEST_F(RewriteLeftovers, AnOpenUnderAnotherCaseClearsTheLeftoversOfTheFileFound) {
    workspace_.write("Blue.sty", "old\n");
    workspace_.write(".Blue.sty.q1W2e3", "half\n");
    age(".Blue.sty.q1W2e3");
    ASSERT_EQ(open_style("BLUE.STY"), 0);
    EXPECT_TRUE(hidden_files().empty());
    EXPECT_EQ(read_all(), (std::vector<std::string>{"old"}));
}

TEST_F(RewriteLeftovers, TheCatalogsTemporariesLeftByAKillGoAtTheNextOpen) {
    // A create killed before its link leaves .COLORS.XXXXXX, a checkpoint killed before its
    // rename .COLORS.idx.XXXXXX; a reading open clears them as a writing one does.
    ASSERT_EQ(create_catalog_for_others(), 0);
    const std::set<std::string> leftovers = {".COLORS.Ab12Cd", ".COLORS.idx.q1W2e3"};
    const std::set<std::string> kept = {".COLORS.idx.Fresh1", ".COLORS.idx.Ab12C", ".OTHER.idx.Ab12Cd",
                                        ".COLORS.idxxAb12Cd", ".colors.Zz99zz"};
    for (const std::uint32_t mode : {open_mode::shared_read, open_mode::normal}) {
        SCOPED_TRACE(mode);
        for (const std::string& name : leftovers) {
            workspace_.write(name, "half a file");
            age(name);
        }
        for (const std::string& name : kept) {
            workspace_.write(name, "x");
            if (name != ".COLORS.idx.Fresh1") age(name);
        }
        ASSERT_EQ(open_catalog(mode), 0);
        EXPECT_EQ(hidden_files(), kept);
        ASSERT_EQ(catalog(fn::close), 0);
    }
}

}  // namespace
}  // namespace files_test
