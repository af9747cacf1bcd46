/*
 * Runs a program on an emulated terminal and turns what the emulator holds into answers a test can
 * check. Output reaches the emulator only while one of the waits runs, so the screen queries
 * describe the state as of the last wait. Text lookups, dumps and colour checks all go through the
 * one-cell read, with rows and columns from 1. Standard error, when kept apart, collects in a
 * memory file that is read once the program has ended.
 */
#include "support/terminal_session.h"

#include <signal.h>
#include <sys/mman.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <stdexcept>

#include "runtime/cp437.h"

namespace e2e {

namespace {

// The xterm-256 indices the terminal backend gives the sixteen display colours.
constexpr std::array<int, 16> display_colour_index = {16,  19, 34, 37, 124, 127, 130, 248,
                                                      240, 63, 83, 87, 203, 207, 227, 231};

// The default colour, -1, matches no entry and so gives an empty result, as does an index outside
// the table.
std::optional<int> display_colour(int index) {
    for (int i = 0; i < 16; ++i)
        if (display_colour_index[std::size_t(i)] == index) return i;
    return std::nullopt;
}

}  // namespace

TerminalSession::TerminalSession(const std::filesystem::path& binary, const std::filesystem::path& dir, int rows,
                                 int columns, std::string term, ErrorOutput errors)
    : terminal_(rows, columns) {
    if (errors == ErrorOutput::kept_apart) {
        error_fd_ = ::memfd_create("kromats-stderr", MFD_CLOEXEC);
        if (error_fd_ < 0) throw std::runtime_error("no file for the standard error of " + binary.string());
    }
    // Success here means only that the process was forked: a directory that can't be entered shows
    // later as exit status 126, a binary that can't be executed as 127.
    if (!terminal_.start({binary.string()}, {"TERM=" + term, "LANG=C.UTF-8", "LC_ALL=C.UTF-8"}, dir.string(),
                         error_fd_))
        throw std::runtime_error("no pseudo-terminal for " + binary.string());
}

TerminalSession::~TerminalSession() {
    if (error_fd_ >= 0) ::close(error_fd_);
}

std::string TerminalSession::read_error_output() const {
    std::string out;
    if (error_fd_ < 0) return out;
    char buffer[4096];
    for (off_t at = 0;;) {
        // The program writes through a duplicate of this descriptor and shares its file offset;
        // reading by explicit position leaves that offset where the program's next write needs it.
        const ssize_t n = ::pread(error_fd_, buffer, sizeof buffer, at);
        if (n <= 0) break;
        out.append(buffer, std::size_t(n));
        at += n;
    }
    return out;
}

bool TerminalSession::wait_until(const std::function<bool()>& pred, std::chrono::milliseconds deadline) {
    return terminal_.wait_for(pred, deadline);
}

bool TerminalSession::wait_for_text(std::string_view text, std::chrono::milliseconds deadline) {
    return wait_until([&] { return contains(text); }, deadline);
}

// Holds at once if the text has not appeared yet, so wait for the text itself first when its
// removal is what matters.
bool TerminalSession::wait_for_no_text(std::string_view text, std::chrono::milliseconds deadline) {
    return wait_until([&] { return !contains(text); }, deadline);
}

Ending TerminalSession::wait_for_end(std::chrono::milliseconds deadline) {
    if (ending_.ended) return ending_;
    int status = terminal_.wait_exit(deadline);
    // A timeout is not stored, so a later call can wait again; a real end is stored and returned
    // from then on.
    if (status < 0) return Ending{};
    ending_.ended = true;
    // For example, 143 becomes signalled with status 15 (SIGTERM), while 3 stays a plain exit
    // status.
    ending_.signalled = status >= 128;
    ending_.status = ending_.signalled ? status - 128 : status;
    ending_.error = read_error_output();
    return ending_;
}

Cell TerminalSession::cell(int row, int column) const {
    pty_test::ScreenCell c = terminal_.cell(row, column);
    // libvterm marks the second cell of a wide character with 0xFFFFFFFF; it becomes a blank, so
    // each cell yields exactly one character.
    return Cell{
        c.ch == 0 || c.ch == 0xFFFFFFFF ? U' ' : std::uint32_t(c.ch), c.fg, c.bg, c.reverse, c.bold, c.underline};
}

std::string TerminalSession::text(int row, int column, int length) const {
    std::string out;
    for (int c = column; c < column + length && c <= columns(); ++c)
        rt::cp437::append_utf8(out, char32_t(cell(row, c).ch));
    return out;
}

std::string TerminalSession::row_text(int row) const { return text(row, 1, columns()); }

std::string TerminalSession::dump() const {
    std::string out = "\n";
    for (int r = 1; r <= rows(); ++r) {
        char label[16];
        std::snprintf(label, sizeof label, "%2d|", r);
        out += label + row_text(r) + "|\n";
    }
    return out;
}

// Searches row by row from the top, so text that wraps onto the next row is not found.
std::optional<Position> TerminalSession::find(std::string_view wanted) const {
    for (int r = 1; r <= rows(); ++r) {
        std::string line = row_text(r);
        std::size_t at = line.find(wanted);
        if (at == std::string::npos) continue;
        // Columns count cells, not bytes: count the characters before the match.
        int column = 1;
        // UTF-8 continuation bytes are skipped: after one two-byte character the match is at byte
        // 2 but column 2, not 3.
        for (std::size_t i = 0; i < at; ++i)
            if ((static_cast<unsigned char>(line[i]) & 0xC0) != 0x80) ++column;
        return Position{r, column};
    }
    return std::nullopt;
}

std::optional<std::uint8_t> TerminalSession::attribute(int row, int column) const {
    Cell c = cell(row, column);
    auto f = display_colour(c.foreground);
    auto b = display_colour(c.background);
    if (!f || !b) return std::nullopt;
    // Foreground index 248 is colour 7 and background index 19 is colour 1, giving 7 + 16 * 1 =
    // 23.
    return std::uint8_t(*f + 16 * *b);
}

TerminalModes TerminalSession::modes() const {
    TerminalModes m;
    m.alternate_screen = terminal_.alternate_screen();
    m.cursor_visible = terminal_.cursor_visible();
    m.mouse_reporting = terminal_.mouse_reporting();
    const termios now = terminal_.modes(), before = terminal_.initial_modes();
    // Compares the four flag words only, not the control characters or line speeds.
    m.line_discipline_as_before = now.c_iflag == before.c_iflag && now.c_oflag == before.c_oflag &&
                                  now.c_lflag == before.c_lflag && now.c_cflag == before.c_cflag;
    m.canonical_input = (now.c_lflag & ICANON) != 0;
    m.echo = (now.c_lflag & ECHO) != 0;
    return m;
}

void TerminalSession::double_click(int row, int column) {
    click(row, column);
    click(row, column);
}

}  // namespace e2e
