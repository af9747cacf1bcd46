#pragma once
// The real kromats binary on a pseudo-terminal, its screen read back through libvterm:
// keys and mouse go in as a terminal would send them (vterm encodes them for the modes
// the program has set), and every check waits on screen content with a deadline.
//
// libvterm is loaded at run time (dlopen), so the test executable needs no link option
// of its own; the declarations come from Debian's libvterm-dev.
#include <sys/types.h>
#include <vterm.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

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
};

// The end of the child process.
struct Ending {
    bool ended = false;        // false: still running at the deadline
    bool signalled = false;
    int status = -1;           // exit status, or the signal number when signalled
};

// The terminal modes that a program must give back when it ends.
struct TerminalModes {
    bool alternate_screen = false;
    bool cursor_visible = true;
    bool mouse_reporting = false;
    bool application_cursor_keys = false;  // what an Up key would send: ESC O A instead of ESC [ A
    bool canonical_input = true;           // the pty's line discipline (ICANON)
    bool echo = true;                      // ECHO
};

class TerminalSession {
public:
    // Starts the binary in dir on an 80 x 25 (or given) pseudo-terminal, with a UTF-8
    // locale and TERM=xterm-256color unless term says otherwise.
    TerminalSession(const std::filesystem::path& binary, const std::filesystem::path& dir, int rows = 25,
                    int columns = 80, std::string term = "xterm-256color");
    ~TerminalSession();
    TerminalSession(const TerminalSession&) = delete;
    TerminalSession& operator=(const TerminalSession&) = delete;

    // Whether libvterm could be loaded; a session without it has started nothing.
    static bool available(std::string* why = nullptr);

    pid_t pid() const { return pid_; }

    // Reads whatever the program wrote until pred holds or the deadline passes.
    bool wait_until(const std::function<bool()>& pred, std::chrono::milliseconds deadline = screen_deadline);
    bool wait_for_text(std::string_view text, std::chrono::milliseconds deadline = screen_deadline);
    bool wait_for_no_text(std::string_view text, std::chrono::milliseconds deadline = screen_deadline);
    // Waits for the process to end, reading its last output.
    Ending wait_for_end(std::chrono::milliseconds deadline = screen_deadline);

    // The screen as vterm holds it. Rows and columns from 1.
    std::string text(int row, int column, int length) const;  // UTF-8
    std::string row_text(int row) const;
    std::string dump() const;                                 // every row, for failure messages
    std::optional<Position> find(std::string_view text) const;
    bool contains(std::string_view text) const { return find(text).has_value(); }
    // The cell's colours as a display attribute byte (foreground + 16 * background), read
    // back from the xterm-256 indices that the terminal backend uses for the sixteen
    // display colours; empty for a cell in the terminal's default colours or another index.
    std::optional<std::uint8_t> attribute(int row, int column) const;
    Cell cell(int row, int column) const;
    int rows() const { return rows_; }
    int columns() const { return columns_; }
    Position cursor() const;
    TerminalModes modes();  // probes the cursor-key mode through vterm, so not const

    // Input.
    void key(VTermKey key, VTermModifier mod = VTERM_MOD_NONE);
    void type(std::string_view text);                 // printable ASCII, one key each
    void alt(char letter);                            // Alt+letter
    void click(int row, int column);
    void double_click(int row, int column);
    void send_signal(int signal);

private:
    void pump(std::chrono::milliseconds wait);
    void flush_output();
    static void on_output(const char* bytes, std::size_t length, void* self);
    static int on_property(VTermProp prop, VTermValue* value, void* self);

    int rows_, columns_;
    int master_ = -1;
    bool closed_ = false;  // the child's side of the pty is gone
    pid_t pid_ = -1;
    bool reaped_ = false;
    Ending ending_;
    VTerm* vt_ = nullptr;
    VTermScreen* screen_ = nullptr;
    VTermScreenCallbacks callbacks_{};
    std::string pending_;  // bytes vterm produced for keys and mouse, not yet written
    bool alternate_screen_ = false;
    bool cursor_visible_ = true;
    int mouse_ = 0;
};

}  // namespace e2e
