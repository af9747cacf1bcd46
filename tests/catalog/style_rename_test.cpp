// A change of a style's name in the record form takes the style's file along: the file
// moves first and never over another file, the record follows, and the style DEFAULT,
// whose file is the template, keeps its name.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>

#include "catalog_scenario.h"

namespace catalog_test {
namespace {

using Records = std::vector<std::pair<std::string, std::string>>;
using Files = std::map<std::string, std::string>;

// Positions in the element list are given relative to this window, so the check below need not
// know where it lies on the screen.
constexpr Window element_list{22, 67};

// The style files of the workspace and what they hold.
Files style_files(const test_support::Workspace& ws) {
    // A map sorts by name, so two results can be compared whole although a directory is listed in
    // no fixed order.
    Files out;
    for (const auto& entry : std::filesystem::directory_iterator(ws.path())) {
        const std::string name = entry.path().filename().string();
        // The length test comes first because size() - 4 would wrap around for a shorter name. The
        // ending is compared exactly, letter case included.
        if (name.size() > 4 && name.substr(name.size() - 4) == ".sty") out[name] = ws.read(name);
    }
    return out;
}

// A catalog of BLUE and RED, each with its style file, and the template; nothing else.
void fresh_styles(const test_support::Workspace& ws) {
    // Walks the finished map and not the directory, so removing files does not disturb the loop.
    for (const auto& [name, content] : style_files(ws))
        if (name != "default.sty") std::filesystem::remove(ws.path() / name);
    ws.write("BLUE.sty", "001,031,007,Blue text\n");
    ws.write("RED.sty", "001,079,007,Red text\n");
}

// Keys that replace the highlighted style's name (of `length` characters) in the record
// form and press OK.
Script& rename_to(Script& s, std::size_t length, const std::string& name) {
    // End puts the caret behind the name, where Backspace works from. A length that is too small
    // would leave the first letters in front of the new name.
    s.keys("Alt+c End");
    for (std::size_t i = 0; i < length; ++i) s.keys("Backspace");
    return s.type(name).keys("Tab Tab Enter");
}

// Compares the complete set of style files after each run, so a stray copy or a lost file shows as
// well as wrong content.
class StyleRename : public TwoStyleCatalog {};

TEST_F(StyleRename, TheStyleFileFollowsTheNewName) {
    struct Case {
        const char* what;
        const char* name;
        bool has_file;
        Records records;
        Files files;  // after the renamed style has been opened once
        const char* first_element;
    };
    const std::string blue = "001,031,007,Blue text\n", red = "001,079,007,Red text\n",
                      template_text = workspace_.read("default.sty");
    // In the second case the record reads Blue while the file stays BLUE.sty, and the style must
    // still open with its elements. In the third nothing can be moved; NAVY.sty is there at the
    // end because the style has been opened by then.
    const Case cases[] = {
        {"a new name",
         "NAVY",
         true,
         {{"NAVY", "Blue on white"}, {"RED", "Red alert"}},
         {{"NAVY.sty", blue}, {"RED.sty", red}, {"default.sty", template_text}},
         "Blue text"},
        {"letter case only: the file stays",
         "Blue",
         true,
         {{"Blue", "Blue on white"}, {"RED", "Red alert"}},
         {{"BLUE.sty", blue}, {"RED.sty", red}, {"default.sty", template_text}},
         "Blue text"},
        {"a style without a file: only the record changes",
         "NAVY",
         false,
         {{"NAVY", "Blue on white"}, {"RED", "Red alert"}},
         {{"NAVY.sty", ""}, {"RED.sty", red}, {"default.sty", template_text}},
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        make_catalog({{"BLUE", "Blue on white"}, {"RED", "Red alert"}});
        // The first case leaves NAVY.sty behind. It would stand in the way of the third case,
        // which renames to NAVY again.
        fresh_styles(workspace_);
        if (!c.has_file) std::filesystem::remove("BLUE.sty");
        static const Case* current;
        current = &c;
        Script s;
        rename_to(s, 4, c.name);
        s.check([](const Snapshot& d) {
            ASSERT_FALSE(form_shown(d)) << d.dump();
            EXPECT_EQ(highlighted_name(d), current->name);
        });
        s.keys("Alt+s");  // the renamed style opens with its elements
        s.check([](const Snapshot& d) {
            // The screen returns 40 columns padded with blanks, which are trimmed before the
            // comparison.
            std::string first = d.text(element_list.row(3), element_list.column(5), 40);
            while (!first.empty() && first.back() == ' ') first.pop_back();
            EXPECT_EQ(first, current->first_element) << d.dump();
        });
        // The first Alt+a leaves the element list, the second the catalog.
        s.keys("Alt+a Alt+a");
        expect_clean_end(run_program(std::move(s)));
        EXPECT_EQ(catalog_records(), c.records);
        EXPECT_EQ(style_files(workspace_), c.files);
    }
}

// Holds a style file open in another process, as another user's element list would.
class OtherProcess {
public:
    // The child opens the file and reports through the ready pipe, then waits on the release pipe
    // until the parent closes its end. The constructor returns after the report, so the file is
    // already held when the script starts.
    explicit OtherProcess(const std::string& style_file) {
        int ready[2], release[2];
        if (::pipe(ready) != 0 || ::pipe(release) != 0) return;
        pid_ = ::fork();
        // The child works on its own copy of the program data, so setting the file name does not
        // touch the parent. It must close its copy of the release pipe's write end, or its own
        // descriptor would keep the read below from ever seeing the end.
        if (pid_ == 0) {
            ::close(ready[0]);
            ::close(release[1]);
            kromats::data().STYLE_FILE_NAME = style_file;
            rt::ZORASCII(rt::fn::open, kromats::data().STY_FILE, {rt::open_mode::normal, {}, {}});
            const char state = rt::error_code() == 0 ? 'y' : 'n';
            // _exit skips the exit handlers and buffered output inherited from the test process,
            // which would otherwise run or appear twice.
            if (::write(ready[1], &state, 1) != 1) ::_exit(1);
            char rest = 0;
            // Nothing is ever written to this pipe: read blocks, then returns 0 once the parent
            // closes its end. Leaving the process closes the style file.
            while (::read(release[0], &rest, 1) == 1) {}
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(release[0]);
        release_ = release[1];
        char state = 0;
        // If the child ends without a report, read returns 0 and holding_ is false. That works
        // because the parent has closed its own write end just before.
        holding_ = ::read(ready[0], &state, 1) == 1 && state == 'y';
        ::close(ready[0]);
    }
    // The pipe must be closed before the wait: the child does not end until then, and waitpid
    // would block for good.
    ~OtherProcess() {
        if (pid_ <= 0) return;
        ::close(release_);
        ::waitpid(pid_, nullptr, 0);
    }
    // A copy would close the same descriptor and wait for the same child a second time.
    OtherProcess(const OtherProcess&) = delete;
    OtherProcess& operator=(const OtherProcess&) = delete;
    bool holding() const { return holding_; }

private:
    pid_t pid_ = -1;
    int release_ = -1;
    bool holding_ = false;
};

// The file moves before the record is written, so when the move fails the record must be
// unchanged. The form stays open with the refused name in it.
TEST_F(StyleRename, AFileThatCannotMoveRefusesTheChangeWithItsError) {
    struct Case {
        const char* what;
        bool held_elsewhere;
        const char* text;
    };
    const Case cases[] = {
        {"the new name's file exists", false, "File Already Exists"},
        {"another process has the file open", true, "File In Use"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        make_catalog({{"BLUE", "Blue on white"}, {"RED", "Red alert"}});
        fresh_styles(workspace_);
        // Lower case on purpose: navy.sty has to block the name NAVY too.
        if (!c.held_elsewhere) workspace_.write("navy.sty", "someone else's\n");
        // Filled in for one case only. The other process is released at the end of the pass,
        // before the next set of files is laid out.
        std::optional<OtherProcess> other;
        if (c.held_elsewhere) {
            other.emplace("BLUE.sty");
            // Without a file that is really held, the rename would succeed and the case would test
            // nothing.
            ASSERT_TRUE(other->holding());
        }
        // Taken after the obstacle is in place, so navy.sty must survive with its content as well.
        const Files before = style_files(workspace_);
        static std::vector<std::string> shown;
        shown.clear();
        Script s;
        rename_to(s, 4, "NAVY");
        s.check([](const Snapshot& d) { shown = stop_box_lines(d); });
        s.keys("Enter");
        s.check([](const Snapshot& d) {
            ASSERT_TRUE(form_shown(d)) << d.dump();
            // The field shows the name padded with blanks to eight characters.
            EXPECT_EQ(form_name(d), "NAVY    ");
            EXPECT_EQ(form_field_colour(d, 1), 0x07);  // back on the name, to correct it or cancel
        });
        s.keys("Esc Alt+a");
        expect_clean_end(run_program(std::move(s)));
        EXPECT_EQ(shown, (std::vector<std::string>{c.text}));
        EXPECT_EQ(catalog_records(), (Records{{"BLUE", "Blue on white"}, {"RED", "Red alert"}}));
        EXPECT_EQ(style_files(workspace_), before);
    }
}

// A real change of name brings the warning and returns to the field with BASE still in it. The
// second try differs from DEFAULT in letter case alone and is saved.
TEST_F(StyleRename, TheDefaultStyleKeepsItsNameButMayChangeItsLetterCase) {
    make_catalog({{"BLUE", "Blue on white"}, {"DEFAULT", "The template"}});
    const Files before = style_files(workspace_);
    Script s;
    s.keys("Down");
    rename_to(s, 7, "BASE");
    s.check([](const Snapshot& d) { ASSERT_TRUE(warning_shown(d)) << d.dump(); });
    s.keys("Enter");
    s.check([](const Snapshot& d) {
        EXPECT_FALSE(warning_shown(d)) << d.dump();
        ASSERT_TRUE(form_shown(d)) << d.dump();
        EXPECT_EQ(form_field_colour(d, 1), 0x07);
    });
    // The four Backspaces remove BASE, not the original seven letters.
    s.keys("End Backspace Backspace Backspace Backspace").type("Default").keys("Tab Tab Enter");
    s.check([](const Snapshot& d) {
        EXPECT_FALSE(form_shown(d)) << d.dump();
        EXPECT_EQ(highlighted_name(d), "Default");
    });
    s.keys("Alt+a");
    expect_clean_end(run_program(std::move(s)));
    EXPECT_EQ(catalog_records(), (Records{{"BLUE", "Blue on white"}, {"Default", "The template"}}));
    // Neither the refused name nor the accepted one may move the template or make another file.
    EXPECT_EQ(style_files(workspace_), before);
}

}  // namespace
}  // namespace catalog_test
