// The README's first command as a new user meets it: a fresh clone, `bash scripts/run` on a
// terminal (it builds kromats optimised and starts it on a fresh copy of the example
// workspace), then Select on a style, a colour picked, Save and Cancel.
//
// It builds the whole project once more, so it runs only when asked for:
//   KROMATS_NEW_USER_TEST=1 ctest --test-dir <build> -R NewUser
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "catalog_reader.h"
#include "e2e_paths.h"
#include "kromats_fixture.h"
#include "support/pty_terminal.h"
#include "support/workspace.h"

namespace e2e {
namespace {

TEST(NewUser, TheFirstCommandBuildsAndRunsAWorkingSession) {
    if (!std::getenv("KROMATS_NEW_USER_TEST")) GTEST_SKIP() << "set KROMATS_NEW_USER_TEST=1 to build from a clone";
    test_support::Workspace home;
    const std::string clone = (home.path() / "kromats").string();
    ASSERT_EQ(std::system(("git clone -q '" + source_dir().string() + "' '" + clone + "'").c_str()), 0);
    const std::string examples_before = file_bytes(std::filesystem::path(clone) / "examples" / "blue.sty");

    pty_test::PtyTerminal t(25, 80);
    ASSERT_TRUE(t.start({"/bin/bash", "scripts/run"}, {"TERM=xterm-256color", "LANG=C.UTF-8"}, clone));
    // The build comes first: minutes, not seconds. A script that stops (a failed build)
    // ends the wait at once, with its messages on the screen.
    t.wait_for([&] { return t.screen_text().find(" Cancel |") != std::string::npos || t.wait_exit(0ms) >= 0; },
               std::chrono::minutes(20));
    ASSERT_NE(t.screen_text().find(" Cancel |"), std::string::npos) << t.screen_text();
    ASSERT_TRUE(t.wait_for_text("Template for new styles")) << t.screen_text();
    t.key(VTERM_KEY_ENTER);  // Select on BLUE
    ASSERT_TRUE(t.wait_for_text("Mono:  Window background")) << t.screen_text();
    t.character(U'c', VTERM_MOD_ALT);
    ASSERT_TRUE(t.wait_for_text("Light White on Blue")) << t.screen_text();
    t.key(VTERM_KEY_LEFT);
    ASSERT_TRUE(t.wait_for_text("Yellow on Blue")) << t.screen_text();
    t.key(VTERM_KEY_ENTER);
    ASSERT_TRUE(t.wait_for_text("Mono:  Window background")) << t.screen_text();
    t.character(U'v', VTERM_MOD_ALT);  // Save
    ASSERT_TRUE(t.wait_for([&] { return t.screen_text().find("Mono:") == std::string::npos; })) << t.screen_text();
    ASSERT_TRUE(t.wait_for_text("Template for new styles")) << t.screen_text();
    t.character(U'a', VTERM_MOD_ALT);  // Cancel ends the session
    EXPECT_EQ(t.wait_exit(), 0) << t.screen_text();

    // The script named the copy it started in, back on the main screen; Save wrote there.
    const std::string screen = t.screen_text();
    const std::string label = "kromats workspace: ";
    std::size_t at = screen.find(label);
    ASSERT_NE(at, std::string::npos) << screen;
    std::string copy = screen.substr(at + label.size(), screen.find('\n', at) - at - label.size());
    while (!copy.empty() && copy.back() == ' ') copy.pop_back();
    // It is named again as the last line, after the build's own output.
    std::string last = screen.substr(0, screen.find_last_not_of(" \n") + 1);
    last = last.substr(last.rfind('\n') + 1);
    EXPECT_EQ(last, label + copy) << screen;
    EXPECT_NE(screen.find("Built target"), std::string::npos) << "the build shows its progress" << screen;
    auto saved = find_file(copy, "blue.sty");
    ASSERT_TRUE(saved) << copy;
    EXPECT_EQ(file_bytes(*saved).substr(0, 29), "001,030,007,Window background");
    std::error_code ec;
    std::filesystem::remove_all(copy, ec);

    // The session ran on a copy: the clone's examples are as they were.
    EXPECT_EQ(file_bytes(std::filesystem::path(clone) / "examples" / "blue.sty"), examples_before);
}

}  // namespace
}  // namespace e2e
