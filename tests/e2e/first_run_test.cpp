// What a user meets on a first run of the real kromats: the command line answered without
// touching a file or the terminal, the first style of an empty directory made from the
// template installed with the program, and the reason of a fatal end left on standard
// error once the terminal is restored.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "kromats/build_info.h"
#include "kromats/identity.h"
#include "kromats_fixture.h"
#include "support/program_run.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> names_in(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    return names;
}

const std::string usage(kromats::usage);
const std::string version_line = "kromats " + std::string(kromats::build::version) + "\n";

TEST(CommandLine, HelpAndVersionAnswerOnStandardOutputAndAnyOtherArgumentIsAnError) {
    struct Case {
        std::vector<std::string> arguments;
        int status;
        std::string out, err;
    };
    const Case cases[] = {
        {{"--help"}, 0, usage, ""},
        {{"--version"}, 0, version_line, ""},
        {{"--version", "--help"}, 0, version_line, ""},
        {{"-h"}, 2, "", "kromats: unknown argument '-h'\n" + usage},
        {{"--help=all"}, 2, "", "kromats: unknown argument '--help=all'\n" + usage},
        {{"--help", "COLORS"}, 2, "", "kromats: unknown argument 'COLORS'\n" + usage},
        {{""}, 2, "", "kromats: unknown argument ''\n" + usage},
        // Whatever is typed cannot drive the terminal the error goes to.
        {{"\x1b[2J\x07"}, 2, "", "kromats: unknown argument '\\x1B[2J\\x07'\n" + usage},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        test_support::Workspace dir;
        // No terminal anywhere: standard input at its end, both outputs collected.
        const test_support::ProgramRun f = test_support::run_program(binary(), c.arguments, dir.path());
        EXPECT_EQ(f.status, c.status);
        EXPECT_EQ(f.out, c.out);
        EXPECT_EQ(f.err, c.err);
        EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{}) << "no file is opened or created";
    }
}

TEST(CommandLine, TheVersionIsTheOneTheManualPageNames) {
    // The page as the build configures it: <build>/bin/kromats -> <build>/docs/kromats.1
    std::ifstream manual(binary().parent_path().parent_path() / "docs" / "kromats.1");
    std::string header;
    std::getline(manual, header);
    EXPECT_NE(header.find("\"kromats " + std::string(kromats::build::version) + "\""), std::string::npos) << header;
}

TEST(CommandLine, HelpOnATerminalWritesOnlyTheUsage) {
    test_support::Workspace dir;
    pty_test::PtyTerminal t(25, 80);
    ASSERT_TRUE(t.start({binary().string(), "--help"}, {"TERM=xterm-256color", "LANG=C.UTF-8"}, dir.path()));
    EXPECT_EQ(t.wait_exit(), 0) << t.screen_text();
    EXPECT_NE(t.screen_text().find("Usage: kromats [--help | --version]"), std::string::npos) << t.screen_text();
    // The usage and the line ends the terminal adds, nothing else: no screen switch, no modes.
    const std::size_t line_ends = std::size_t(std::count(usage.begin(), usage.end(), '\n'));
    EXPECT_EQ(t.bytes_received(), usage.size() + line_ends);
    EXPECT_FALSE(t.alternate_screen());
    EXPECT_FALSE(t.mouse_reporting());
    EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{});
}

// The first style of an empty directory, with the binary standing where `program` says.
class FirstRun : public testing::Test {
protected:
    // Copies the build's kromats into <prefix>/bin, with `template_text` as its installed
    // template unless it is empty.
    fs::path relocated_binary(const std::string& template_text) const {
        const fs::path program = prefix_.path() / "bin" / "kromats";
        fs::create_directories(program.parent_path());
        fs::copy_file(binary(), program);
        if (!template_text.empty()) {
            const fs::path place = program.parent_path() / std::string(kromats::build::installed_template);
            fs::create_directories(place.parent_path());
            std::ofstream(place, std::ios::binary) << template_text;
        }
        return program;
    }

    // Starts the program in the empty directory and enters a first style NEW.
    static void add_first_style(TerminalSession& t) {
        ASSERT_TRUE(t.wait_for_text("Record will be added")) << t.dump();
        t.type("NEW");
        t.key(VTERM_KEY_TAB);
        t.type("First style");
        t.key(VTERM_KEY_ENTER);
        t.key(VTERM_KEY_ENTER);  // Ok
    }

    test_support::Workspace prefix_;
    test_support::Workspace dir_;  // the current directory
};

TEST_F(FirstRun, ComesFromTheTemplateInstalledBesideTheProgram) {
    struct Case {
        const char* what;
        bool relocated;
        std::string template_text;
    };
    const Case cases[] = {
        {"the build tree", false, file_bytes(source_dir() / "examples" / "default.sty")},
        {"a relocated build", true, "* Installed beside the copy\n001,030,007,Window background\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& e : fs::directory_iterator(dir_.path())) fs::remove_all(e.path());
        const fs::path program = c.relocated ? relocated_binary(c.template_text) : binary();
        TerminalSession t(program, dir_.path());
        add_first_style(t);
        ASSERT_TRUE(t.wait_for_text(catalog_line("NEW", "First style"))) << t.dump();
        t.alt('a');
        expect_clean_end(t);
        EXPECT_EQ(file_bytes(dir_.path() / "default.sty"), c.template_text);
        EXPECT_EQ(file_bytes(dir_.path() / "NEW.sty"), c.template_text);
        EXPECT_EQ(read_catalog(), (std::vector<CatalogEntry>{{"NEW", "First style"}}));
        if (c.relocated) fs::remove_all(prefix_.path() / "bin");
    }
}

TEST_F(FirstRun, WithoutAnyTemplateTheStopBoxNamesTheMissingFile) {
    TerminalSession t(relocated_binary(""), dir_.path());
    ASSERT_TRUE(t.wait_for_text("Record will be added")) << t.dump();
    t.type("NEW");
    // Leaving the name field copies the template: the stop box comes up at once and takes
    // the next key, so nothing more is typed before it is seen.
    t.key(VTERM_KEY_TAB);
    ASSERT_TRUE(t.wait_for_text("default.sty: File Not Found")) << t.dump();
    t.key(VTERM_KEY_ENTER);
    expect_clean_end(t);  // no first style: the program ends
    EXPECT_FALSE(fs::exists(dir_.path() / "NEW.sty"));
    EXPECT_EQ(read_catalog(), std::vector<CatalogEntry>{});
}

TEST_F(KromatsInTerminal, AFatalEndRepeatsItsMessageOnStandardErrorAfterTheTerminalIsRestored) {
    damage_catalog(dir());
    // Wide enough for the whole line on one row.
    TerminalSession t(binary(), dir(), 25, 132, "xterm-256color", ErrorOutput::on_terminal);
    ASSERT_TRUE(shows(t, "Error accessing: COLORS"));
    t.key(VTERM_KEY_ENTER);
    const Ending end = t.wait_for_end();
    ASSERT_TRUE(end.ended && !end.signalled) << t.dump();
    EXPECT_EQ(end.status, 47);
    EXPECT_FALSE(t.modes().alternate_screen);
    // On the main screen, so written after the restore, and there once.
    const std::string line = "kromats: Error accessing: COLORS; Code: 47 " + std::string(rt::error_text_for(47)) +
                             "; Press OK to return to DOS";
    const std::string screen = t.dump();
    const std::size_t at = screen.find(line);
    ASSERT_NE(at, std::string::npos) << screen;
    EXPECT_EQ(screen.find(line, at + 1), std::string::npos) << screen;
}

TEST_F(KromatsInTerminal, AFileReportThatEndsTheProgramIsRepeatedOnStandardError) {
    TerminalSession& first = start();
    ASSERT_TRUE(catalog_shown(first));
    test_support::Workspace streams;
    const fs::path err = streams.path() / "err";
    pty_test::PtyTerminal second(25, 80);
    ASSERT_TRUE(second.start({"/bin/sh", "-c", "exec \"$0\" 2>\"$1\"", binary().string(), err.string()},
                             {"TERM=xterm-256color", "LANG=C.UTF-8"}, dir().string()));
    ASSERT_TRUE(second.wait_for_text("COLORS File could not be opened")) << second.screen_text();
    second.key(VTERM_KEY_ENTER);
    EXPECT_EQ(second.wait_exit(), 0) << second.screen_text();
    EXPECT_EQ(file_bytes(err), "kromats: Cause: COLORS File could not be opened; File : COLORS; Error: 32 - " +
                                   std::string(rt::error_text_for(32)) + "\n");
    quit(first);
}

}  // namespace
}  // namespace e2e
