#pragma once
// The real kromats binary on a pseudo-terminal, its screen read back through libvterm
// (the terminal tests' PtyTerminal): keys and mouse go in as a terminal would send them,
// and every check waits on screen content with a deadline. This adds what the end-to-end
// scenarios ask of a screen: texts by position, display attributes, the modes to give
// back, and the end of the process.
#include <sys/types.h>
#include <vterm.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "support/pty_terminal.h"

namespace e2e {

using namespace std::chrono_literals;

// How long a scenario waits for the program to show something before it fails.
inline constexpr std::chrono::milliseconds screen_deadline = 15s;

struct Position {
    int row = 0;     // from 1
    int column = 0;  // from 1
};

// One cell as the terminal shows it: its character and its colours as 256-colour
// indices, -1 for the terminal's default colour (reverse video already applied).
struct Cell {
    std::uint32_t ch = ' ';
    int foreground = -1;
    int background = -1;
    bool reverse = false;  // the renditions a terminal without colours shows
    bool bold = false;
    bool underline = false;
};

// The end of the child process.
struct Ending {
    bool ended = false;  // false: still running at the deadline
    bool signalled = false;
    int status = -1;    // exit status, or the signal number when signalled
    std::string error;  // what it wrote on standard error, when that was kept apart
};

// Where the program's standard error goes: kept apart from the screen (the usual, so that
// a test can see that a normal end writes nothing there), or onto the terminal like its
// screen, as in a shell.
enum class ErrorOutput { kept_apart, on_terminal };

// The terminal modes that a program must give back when it ends.
struct TerminalModes {
    bool alternate_screen = false;
    bool cursor_visible = true;
    bool mouse_reporting = false;
    bool line_discipline_as_before = true;  // the pty's termios flags equal those before the start
    bool canonical_input = true;            // ICANON
    bool echo = true;                       // ECHO
};

class TerminalSession {
public:
    // Starts the binary in dir on an 80 x 25 (or given) pseudo-terminal, with a UTF-8
    // locale and TERM=xterm-256color unless term says otherwise.
    TerminalSession(const std::filesystem::path& binary, const std::filesystem::path& dir, int rows = 25,
                    int columns = 80, std::string term = "xterm-256color",
                    ErrorOutput errors = ErrorOutput::kept_apart);
    ~TerminalSession();
    TerminalSession(const TerminalSession&) = delete;
    TerminalSession& operator=(const TerminalSession&) = delete;

    // Reads whatever the program wrote until pred holds or the deadline passes.
    bool wait_until(const std::function<bool()>& pred, std::chrono::milliseconds deadline = screen_deadline);
    bool wait_for_text(std::string_view text, std::chrono::milliseconds deadline = screen_deadline);
    bool wait_for_no_text(std::string_view text, std::chrono::milliseconds deadline = screen_deadline);
    // Waits for the process to end, reading its last output.
    Ending wait_for_end(std::chrono::milliseconds deadline = screen_deadline);

    // The screen as vterm holds it. Rows and columns from 1.
    std::string text(int row, int column, int length) const;  // UTF-8
    std::string row_text(int row) const;
    std::string dump() const;  // every row, for failure messages
    std::optional<Position> find(std::string_view text) const;
    bool contains(std::string_view text) const { return find(text).has_value(); }
    Cell cell(int row, int column) const;
    // The cell's colours as a display attribute byte (foreground + 16 * background), read
    // back from the xterm-256 indices that the terminal backend uses for the sixteen
    // display colours; empty for a cell in the terminal's default colours or another index.
    std::optional<std::uint8_t> attribute(int row, int column) const;
    TerminalModes modes() const;
    int rows() const { return terminal_.rows(); }
    int columns() const { return terminal_.columns(); }

    // Input.
    void key(VTermKey key, VTermModifier mod = VTERM_MOD_NONE) { terminal_.key(key, mod); }
    void type(std::string_view text) { terminal_.type(text); }  // printable ASCII, one key each
    void alt(char letter) { terminal_.character(char32_t(static_cast<unsigned char>(letter)), VTERM_MOD_ALT); }
    void click(int row, int column) { terminal_.click(row, column); }
    void double_click(int row, int column);
    void ctrl(char letter) { terminal_.character(char32_t(static_cast<unsigned char>(letter)), VTERM_MOD_CTRL); }
    void send_signal(int signal) { terminal_.send_signal(signal); }
    void resize(int rows, int columns) { terminal_.resize(rows, columns); }

private:
    std::string read_error_output() const;

    pty_test::PtyTerminal terminal_;
    int error_fd_ = -1;  // an unnamed file that holds the program's standard error
    Ending ending_;
};

}  // namespace e2e
