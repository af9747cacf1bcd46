// The terminal backend on a real pseudo-terminal, read back through a terminal
// emulator: a window's characters and colours, keys, the mouse, resizing, and the
// terminal's modes after the program ends and after SIGTERM.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string_view>

#include "support/pty_terminal.h"
#include "terminal_child.h"

namespace {

using pty_test::PtyTerminal;
using terminal_test::form_left;
using terminal_test::form_top;

std::vector<std::string> child_env(const char* which, const char* locale = "C.UTF-8",
                                   const char* term = "xterm-256color") {
    return {std::string(terminal_test::child_variable) + "=" + which, std::string("TERM=") + term,
            std::string("LC_ALL=") + locale, "ASAN_OPTIONS=detect_leaks=0"};
}

class TerminalBackend : public ::testing::Test {
protected:
    void start_form(const char* locale = "C.UTF-8") {
        ASSERT_TRUE(t.start({terminal_test::self_path()}, child_env("form", locale)));
        ASSERT_TRUE(t.wait_for_text("Item 3")) << t.screen_text();  // the last row it draws
    }
    // Waits for the status line the child writes after each event.
    bool status(const std::string& want) {
        return t.wait_for([&] { return t.row_text(25).rfind(want, 0) == 0; });
    }
    void quit() {
        t.character('q', VTERM_MOD_ALT);
        EXPECT_EQ(t.wait_exit(), 0) << t.screen_text();
    }
    PtyTerminal t{25, 80};
};

TEST_F(TerminalBackend, WindowCharactersAndColours) {
    start_form();
    // Row 1 of the window: a full block and the title in 0x4E (Yellow on Red); the
    // rest of the window in 0x1F (Light White on Blue): xterm-256 indices 227/124, 231/19.
    const pty_test::ScreenCell block = t.cell(form_top, form_left);
    EXPECT_EQ(block.ch, U'\u2588');
    EXPECT_EQ(block.fg, 227);
    EXPECT_EQ(block.bg, 124);
    EXPECT_EQ(t.cell(form_top, form_left + 2).ch, U'T');
    const pty_test::ScreenCell blank = t.cell(form_top + 1, form_left + 1);
    EXPECT_EQ(blank.fg, 231);
    EXPECT_EQ(blank.bg, 19);
    // The entry field has the focus (0x0E: Yellow on Black), the Go button normal (0x17).
    EXPECT_EQ(t.cell(form_top + 2, form_left + 2).bg, 16);
    EXPECT_EQ(t.cell(form_top + 2, form_left + 2).fg, 227);
    EXPECT_EQ(t.cell(form_top + 4, form_left + 3).ch, U'G');
    EXPECT_EQ(t.cell(form_top + 4, form_left + 3).fg, 231);   // the hot-key letter, 0x1F
    EXPECT_EQ(t.cell(form_top + 4, form_left + 4).fg, 248);   // 0x17: White on Blue
    EXPECT_EQ(t.cell(form_top + 6, form_left + 2).ch, U'I');  // "Item 1", highlighted 0x0F
    EXPECT_EQ(t.cell(form_top + 6, form_left + 2).bg, 16);
    EXPECT_EQ(t.cell(form_top + 7, form_left + 2).bg, 37);  // "Item 2" in 0x30: Cyan background
    // Outside the window the display is blank in 0x07.
    EXPECT_EQ(t.cell(1, 1).bg, 16);
    EXPECT_TRUE(t.alternate_screen());
    quit();
}

TEST_F(TerminalBackend, Keys) {
    start_form();
    t.type("ab");
    t.key(VTERM_KEY_TAB);
    ASSERT_TRUE(status("F=1 K=258 C=1 T=ab|")) << t.screen_text();
    t.key(VTERM_KEY_TAB, VTERM_MOD_SHIFT);
    ASSERT_TRUE(status("F=0 K=259 C=1 T=ab|")) << t.screen_text();  // left the Go button
    t.key(VTERM_KEY_HOME);
    t.key(VTERM_KEY_DEL);  // edits: no event
    t.key(VTERM_KEY_INS);
    ASSERT_TRUE(status("F=1 K=271 C=1 T=b|")) << t.screen_text();
    t.key(VTERM_KEY_ESCAPE);
    ASSERT_TRUE(status("F=1 K=256 C=1 T=b|")) << t.screen_text();
    t.key(VTERM_KEY_TAB);
    t.key(VTERM_KEY_DEL);  // on a button: a key, no field
    ASSERT_TRUE(status("F=0 K=272 C=1 T=b|")) << t.screen_text();
    t.character('g', VTERM_MOD_ALT);
    ASSERT_TRUE(status("F=2 K=2151 C=1 T=b|")) << t.screen_text();  // Go: no key code, Alt+g
    t.key(VTermKey(VTERM_KEY_FUNCTION(1)));
    ASSERT_TRUE(status("F=0 K=281 C=1 T=b|")) << t.screen_text();
    quit();
}

// Keys that reach the program in one read after an Esc that starts no Alt+key: each
// is its own event, none is lost.
TEST_F(TerminalBackend, KeysRightAfterEscAreKept) {
    start_form();
    t.key(VTERM_KEY_INS);
    ASSERT_TRUE(status("F=1 K=271 C=1 T=| N=1")) << t.screen_text();
    t.send_bytes("\x1b\x1b");
    ASSERT_TRUE(status("F=1 K=256 C=1 T=| N=3")) << t.screen_text();
    t.send_bytes("\x1b\x1bg");  // Esc, then Alt+g: the entry's completion, then Go
    ASSERT_TRUE(status("F=2 K=2151 C=1 T=| N=6")) << t.screen_text();
    t.send_bytes("\x1b\x1b[2~");  // Esc, then Insert, on the Go button
    ASSERT_TRUE(status("F=0 K=271 C=1 T=| N=8")) << t.screen_text();
    quit();
}

TEST_F(TerminalBackend, ClickAndWheel) {
    start_form();
    t.click(form_top + 4, form_left + 4);  // Go, after the entry's completion
    ASSERT_TRUE(status("F=2 K=4000 C=1 T=|")) << t.screen_text();
    t.wheel(form_top + 7, form_left + 5, true);
    ASSERT_TRUE(status("F=4 K=4011 C=2 T=|")) << t.screen_text();
    t.wheel(form_top + 7, form_left + 5, true);
    ASSERT_TRUE(status("F=4 K=4011 C=3 T=|")) << t.screen_text();
    t.wheel(form_top + 7, form_left + 5, false);
    ASSERT_TRUE(status("F=4 K=4010 C=2 T=|")) << t.screen_text();
    t.click(form_top + 8, form_left + 5);  // the third line: Item 3
    ASSERT_TRUE(status("F=4 K=4000 C=3 T=|")) << t.screen_text();
    quit();
}

TEST_F(TerminalBackend, ResizeCentresTheDisplayAndAsksForRoom) {
    start_form();
    t.resize(31, 100);
    ASSERT_TRUE(t.wait_for([&] {
        const auto at = t.find(U"Terminal test");
        return at && *at == std::pair{form_top + 3, form_left + 10 + 2};
    })) << t.screen_text();
    t.resize(20, 70);
    ASSERT_TRUE(t.wait_for_text("this one is 70 x 20.")) << t.screen_text();
    EXPECT_FALSE(t.find(U"quit")) << "q does nothing in a session: " << t.screen_text();
    t.type("zzq");  // not typed while hidden, and q does not end the session
    t.settle();
    t.resize(25, 80);
    ASSERT_TRUE(t.wait_for([&] {
        const auto at = t.find(U"Terminal test");
        return at && *at == std::pair{form_top, form_left + 2};
    })) << t.screen_text();
    t.key(VTERM_KEY_TAB);
    ASSERT_TRUE(status("F=1 K=258 C=1 T=|")) << t.screen_text();
    quit();
}

void expect_terminal_given_back(const PtyTerminal& t) {
    const termios now = t.modes();
    EXPECT_EQ(now.c_lflag & (ECHO | ICANON | ISIG), t.initial_modes().c_lflag & (ECHO | ICANON | ISIG));
    EXPECT_EQ(now.c_iflag & ICRNL, t.initial_modes().c_iflag & ICRNL);
    EXPECT_EQ(now.c_oflag & OPOST, t.initial_modes().c_oflag & OPOST);
    EXPECT_FALSE(t.alternate_screen());
    EXPECT_FALSE(t.mouse_reporting());
    EXPECT_TRUE(t.cursor_visible());
}

TEST_F(TerminalBackend, ModesRestoredAfterExit) {
    start_form();
    EXPECT_TRUE(t.mouse_reporting());
    EXPECT_EQ(t.modes().c_lflag & ICANON, 0u);  // raw while running
    quit();
    expect_terminal_given_back(t);
}

TEST_F(TerminalBackend, ModesRestoredAfterHalt) {
    start_form();
    t.key(VTermKey(VTERM_KEY_FUNCTION(2)));
    EXPECT_EQ(t.wait_exit(), 3);
    expect_terminal_given_back(t);
}

TEST_F(TerminalBackend, ModesRestoredAfterAnExceptionNothingCatches) {
    start_form();
    t.key(VTermKey(VTERM_KEY_FUNCTION(3)));
    EXPECT_EQ(t.wait_exit(), 128 + SIGABRT);
    expect_terminal_given_back(t);
}

TEST_F(TerminalBackend, ModesRestoredAfterSigterm) {
    start_form();
    t.send_signal(SIGTERM);
    EXPECT_EQ(t.wait_exit(), 128 + SIGTERM);
    expect_terminal_given_back(t);
}

// What a signal's handler writes is what the terminal takes, without the padding its
// description asks for (vt100's sgr0 is "ESC [ m SI $<2>"): written as it stands, the
// padding would show as text.
TEST_F(TerminalBackend, TheGiveBackAfterASignalShowsNoPadding) {
    ASSERT_TRUE(t.start({terminal_test::self_path()}, child_env("form", "C.UTF-8", "vt100")));
    ASSERT_TRUE(t.wait_for_text("Item 3")) << t.screen_text();
    t.send_signal(SIGTERM);
    EXPECT_EQ(t.wait_exit(), 128 + SIGTERM);
    EXPECT_EQ(t.screen_text().find("$<"), std::string::npos) << t.screen_text();
}

// SIGHUP and SIGINT (kill -INT: under raw mode Ctrl-C is a key) likewise.
TEST_F(TerminalBackend, ModesRestoredAfterSighup) {
    start_form();
    t.send_signal(SIGHUP);
    EXPECT_EQ(t.wait_exit(), 128 + SIGHUP);
    expect_terminal_given_back(t);

    PtyTerminal other{25, 80};
    ASSERT_TRUE(other.start({terminal_test::self_path()}, child_env("form")));
    ASSERT_TRUE(other.wait_for_text("Item 3")) << other.screen_text();
    other.send_signal(SIGINT);
    EXPECT_EQ(other.wait_exit(), 128 + SIGINT);
    expect_terminal_given_back(other);
}

// A fault the program cannot go on from likewise: a file cut short under a mapping
// (SIGBUS), a bad pointer, an illegal instruction, a division by zero, an abort. The
// process then ends by that signal.
TEST_F(TerminalBackend, ModesRestoredAfterAFatalSignal) {
    for (int sig : {SIGBUS, SIGSEGV, SIGILL, SIGFPE, SIGABRT}) {
        SCOPED_TRACE(sig);
        PtyTerminal faulting{25, 80};
        ASSERT_TRUE(faulting.start({terminal_test::self_path()}, child_env("form")));
        ASSERT_TRUE(faulting.wait_for_text("Item 3")) << faulting.screen_text();
        faulting.send_signal(sig);
        EXPECT_EQ(faulting.wait_exit(), 128 + sig);
        expect_terminal_given_back(faulting);
    }
}

// Everything the program writes to the terminal, through the emulator's dump.
class RecordedOutput {
public:
    RecordedOutput() {
        char name[] = "/tmp/kromats-terminal-output-XXXXXX";
        const int fd = ::mkstemp(name);
        if (fd >= 0) ::close(fd);
        path_ = name;
        ::setenv("PTY_TERMINAL_DUMP", path_.c_str(), 1);
    }
    ~RecordedOutput() {
        ::unsetenv("PTY_TERMINAL_DUMP");
        ::unlink(path_.c_str());
    }
    std::string bytes() const {
        std::string out;
        if (FILE* f = std::fopen(path_.c_str(), "rb")) {
            char buf[4096];
            for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) out.append(buf, n);
            std::fclose(f);
        }
        return out;
    }

private:
    std::string path_;
};

constexpr std::string_view alt_saved = "\x1b[?1036;1039s", alt_set = "\x1b[?1036;1039h",
                           alt_restored = "\x1b[?1036;1039r";

// xterm's Alt key (metaSendsEscape, altSendsEscape) saved and set before the first frame,
// and restored after it was last set.
testing::AssertionResult alt_key_set_and_given_back(std::string_view out) {
    const std::size_t saved = out.find(alt_saved), set = out.find(alt_set), restored = out.rfind(alt_restored);
    if (saved == std::string_view::npos || set == std::string_view::npos || saved > set)
        return testing::AssertionFailure() << "the Alt key modes are not saved, then set";
    if (out.find("Item 3") < set) return testing::AssertionFailure() << "the Alt key modes are set after the frame";
    if (restored == std::string_view::npos || restored < out.rfind(alt_set))
        return testing::AssertionFailure() << "the Alt key modes are not restored at the end";
    return testing::AssertionSuccess();
}

// However the program ends (SIGKILL apart), the terminal is given back, xterm's Alt key
// as it was included: every signal whose default action ends the process.
TEST(TerminalEnds, EveryEndGivesBackTheTerminalAndTheAltKey) {
    struct End {
        const char* what;
        std::function<void(PtyTerminal&)> end;
        int status;
    };
    const auto by_signal = [](int sig) { return [sig](PtyTerminal& t) { t.send_signal(sig); }; };
    const End ends[] = {
        {"Quit", [](PtyTerminal& t) { t.character('q', VTERM_MOD_ALT); }, 0},
        {"halt", [](PtyTerminal& t) { t.key(VTermKey(VTERM_KEY_FUNCTION(2))); }, 3},
        {"an exception nothing catches", [](PtyTerminal& t) { t.key(VTermKey(VTERM_KEY_FUNCTION(3))); }, 128 + SIGABRT},
        {"SIGTERM", by_signal(SIGTERM), 128 + SIGTERM},
        {"SIGSEGV", by_signal(SIGSEGV), 128 + SIGSEGV},
        {"SIGUSR1", by_signal(SIGUSR1), 128 + SIGUSR1},
        {"SIGUSR2", by_signal(SIGUSR2), 128 + SIGUSR2},
        {"SIGALRM", by_signal(SIGALRM), 128 + SIGALRM},
        {"SIGPIPE", by_signal(SIGPIPE), 128 + SIGPIPE},
        {"SIGVTALRM", by_signal(SIGVTALRM), 128 + SIGVTALRM},
        {"SIGPROF", by_signal(SIGPROF), 128 + SIGPROF},
        {"SIGXCPU", by_signal(SIGXCPU), 128 + SIGXCPU},
        {"SIGSYS", by_signal(SIGSYS), 128 + SIGSYS},
        {"a real-time signal", by_signal(SIGRTMIN + 1), 128 + SIGRTMIN + 1},
    };
    for (const End& e : ends) {
        SCOPED_TRACE(e.what);
        RecordedOutput output;
        PtyTerminal t{25, 80};
        ASSERT_TRUE(t.start({terminal_test::self_path()}, child_env("form")));
        ASSERT_TRUE(t.wait_for_text("Item 3")) << t.screen_text();
        e.end(t);
        EXPECT_EQ(t.wait_exit(), e.status);
        expect_terminal_given_back(t);
        EXPECT_TRUE(alt_key_set_and_given_back(output.bytes()));
    }
}

// Stopped (kill -TSTP; ncurses ends the curses mode and sets it up again, with a cleared
// screen) and continued: the whole frame is back, and for the stop xterm's Alt key was as
// the shell had it. (On this pseudo-terminal, the child leads a session of its own, so
// the stop itself is skipped by the kernel; what ncurses does around it is not.)
TEST_F(TerminalBackend, AfterAStopTheWholeFrameIsDrawnAgain) {
    RecordedOutput output;
    start_form();
    t.settle();
    const std::string before = t.screen_text();
    const std::size_t sent_before = output.bytes().size();
    t.send_signal(SIGTSTP);
    t.settle();  // a SIGCONT sent with the stop still pending would discard it
    t.send_signal(SIGCONT);
    t.settle();
    EXPECT_EQ(t.screen_text(), before);
    EXPECT_TRUE(t.alternate_screen());
    const std::string after = output.bytes().substr(sent_before);
    EXPECT_LT(after.find(alt_restored), after.find(alt_set)) << "the Alt key given back for the stop, then set";
    t.key(VTERM_KEY_TAB);
    ASSERT_TRUE(status("F=1 K=258 C=1 T=|")) << t.screen_text();
    quit();
}

// Inside GNU screen (told by STY, whatever TERM says) the mouse is not reported: screen
// would hold back a lone Esc while it is. Esc and the keys work as everywhere.
TEST_F(TerminalBackend, InsideGnuScreenTheMouseIsNotReported) {
    std::vector<std::string> env = child_env("form", "C.UTF-8", "screen-256color");
    env.push_back("STY=4242.pts-0.host");
    ASSERT_TRUE(t.start({terminal_test::self_path()}, env));
    ASSERT_TRUE(t.wait_for_text("Item 3")) << t.screen_text();
    EXPECT_FALSE(t.mouse_reporting());
    t.key(VTERM_KEY_ESCAPE);
    ASSERT_TRUE(status("F=1 K=256 C=1 T=|")) << t.screen_text();
    quit();
    expect_terminal_given_back(t);
}

TEST_F(TerminalBackend, NonUtf8LocaleFallsBackToLineCharacters) {
    start_form("C");
    const char32_t block = t.cell(form_top, form_left).ch;
    EXPECT_NE(block, U' ');
    EXPECT_NE(block, 0u);
    EXPECT_NE(block, U'?');
    EXPECT_EQ(t.cell(form_top, form_left + 2).ch, U'T');
    quit();
}

TEST_F(TerminalBackend, FrameMoveOnTheGridStaysSmall) {
    ASSERT_TRUE(t.start({terminal_test::self_path()}, child_env("grid")));
    ASSERT_TRUE(t.wait_for_text("Color Selected")) << t.screen_text();
    t.settle();
    for (int i = 0; i < 3; ++i) {
        t.reset_byte_count();
        t.key(VTERM_KEY_DOWN);
        // Cell 33 + 32 i at row 6 + 2 i, column 10: its frame's top-left corner.
        const int row = 5 + 2 * i;
        ASSERT_TRUE(t.wait_for([&] { return t.cell(row, 9).ch == U'\u250C'; })) << t.screen_text();
        t.settle();
        EXPECT_LT(t.bytes_received(), 600u) << "a one-row frame move";
        RecordProperty("frame_move_bytes_" + std::to_string(i), int(t.bytes_received()));
    }
    t.key(VTERM_KEY_ESCAPE);
    EXPECT_EQ(t.wait_exit(), 0);
}

TEST(TerminalSelection, NoTerminalIsRefusedWithAMessage) {
    // Standard input and output are pipes here, not a terminal.
    int in[2], out[2], err[2];
    ASSERT_EQ(pipe(in), 0);
    ASSERT_EQ(pipe(out), 0);
    ASSERT_EQ(pipe(err), 0);
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(in[0], 0);
        dup2(out[1], 1);
        dup2(err[1], 2);
        setenv(terminal_test::child_variable, "form", 1);
        setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
        const std::string self = terminal_test::self_path();
        execl(self.c_str(), self.c_str(), nullptr);
        _exit(127);
    }
    close(in[0]);
    close(out[1]);
    close(err[1]);
    int status = 0;
    waitpid(pid, &status, 0);
    char buf[512] = {};
    const ssize_t n = read(err[0], buf, sizeof buf - 1);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_GT(n, 0);
    EXPECT_NE(std::string(buf).find("terminal"), std::string::npos) << buf;
    char ignored;
    EXPECT_EQ(read(out[0], &ignored, 1), 0) << "nothing on standard output";
    close(in[1]);
    close(out[0]);
    close(err[0]);
}

}  // namespace
