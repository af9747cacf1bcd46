/*
 * Runs a program on a pseudo-terminal and plays the terminal for it. Bytes read from the pty
 * master feed a libvterm screen, while the bytes vterm produces for keys, mouse and query replies
 * gather in pending_ until flush_output writes them to the master. There is no background reader:
 * the screen is as fresh as the last pump, which wait_until and wait_for_end repeat, so input
 * should be followed by a wait before the screen is judged. closed_ (no more output) and reaped_
 * (exit status collected) are separate ends and can come at different moments.
 */
#include "terminal_session.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace e2e {

namespace {

// The libvterm functions the session uses, resolved once from the shared library.
struct VtermApi {
    // decltype takes each signature from the header without referring to the function itself, so
    // nothing here needs the library at link time.
    decltype(&vterm_new) new_;
    decltype(&vterm_free) free_;
    decltype(&vterm_set_utf8) set_utf8;
    decltype(&vterm_input_write) input_write;
    decltype(&vterm_output_set_callback) output_set_callback;
    decltype(&vterm_keyboard_unichar) keyboard_unichar;
    decltype(&vterm_keyboard_key) keyboard_key;
    decltype(&vterm_mouse_move) mouse_move;
    decltype(&vterm_mouse_button) mouse_button;
    decltype(&vterm_obtain_state) obtain_state;
    decltype(&vterm_state_get_cursorpos) state_get_cursorpos;
    decltype(&vterm_obtain_screen) obtain_screen;
    decltype(&vterm_screen_set_callbacks) screen_set_callbacks;
    decltype(&vterm_screen_enable_altscreen) screen_enable_altscreen;
    decltype(&vterm_screen_reset) screen_reset;
    decltype(&vterm_screen_get_cell) screen_get_cell;
    // Empty when every function was resolved; callers test this before using a pointer.
    std::string error;
};

// Stores the symbol's address in slot and tells whether it was found; F comes from the slot, so
// the cast matches the declared signature.
template <class F> bool resolve(void* lib, const char* name, F& slot) {
    slot = reinterpret_cast<F>(dlsym(lib, name));
    return slot != nullptr;
}

// The lambda runs once, at the first call, and its result, good or failed, is kept for the whole
// process. The library handle is not closed because the stored pointers stay in use.
const VtermApi& api() {
    static const VtermApi instance = [] {
        VtermApi a{};
        void* lib = dlopen("libvterm.so.0", RTLD_NOW | RTLD_LOCAL);
        if (!lib) lib = dlopen("libvterm.so", RTLD_NOW | RTLD_LOCAL);
        if (!lib) {
            a.error = std::string("libvterm cannot be loaded (install libvterm-dev): ") + dlerror();
            return a;
        }
        // The chain stops at the first missing name and leaves the later slots null, so a table
        // with an error must not be called through.
        bool ok = resolve(lib, "vterm_new", a.new_) && resolve(lib, "vterm_free", a.free_) &&
                  resolve(lib, "vterm_set_utf8", a.set_utf8) && resolve(lib, "vterm_input_write", a.input_write) &&
                  resolve(lib, "vterm_output_set_callback", a.output_set_callback) &&
                  resolve(lib, "vterm_keyboard_unichar", a.keyboard_unichar) &&
                  resolve(lib, "vterm_keyboard_key", a.keyboard_key) &&
                  resolve(lib, "vterm_mouse_move", a.mouse_move) &&
                  resolve(lib, "vterm_mouse_button", a.mouse_button) &&
                  resolve(lib, "vterm_obtain_state", a.obtain_state) &&
                  resolve(lib, "vterm_state_get_cursorpos", a.state_get_cursorpos) &&
                  resolve(lib, "vterm_obtain_screen", a.obtain_screen) &&
                  resolve(lib, "vterm_screen_set_callbacks", a.screen_set_callbacks) &&
                  resolve(lib, "vterm_screen_enable_altscreen", a.screen_enable_altscreen) &&
                  resolve(lib, "vterm_screen_reset", a.screen_reset) &&
                  resolve(lib, "vterm_screen_get_cell", a.screen_get_cell);
        if (!ok) a.error = "libvterm lacks a function the tests use";
        return a;
    }();
    return instance;
}

// Appends one code point as one to four bytes. U+250C takes the three-byte branch: 0xE0 | 2, 0x80
// | 0x14 and 0x80 | 0x0C give E2 94 8C.
void append_utf8(std::string& out, std::uint32_t c) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

// The xterm-256 indices the terminal backend gives the sixteen display colours.
constexpr std::array<int, 16> display_colour_index = {16, 19, 34, 37, 124, 127, 130, 248,
                                                      240, 63, 83, 87, 203, 207, 227, 231};

// Maps a palette index back to its place in the table, so 231 gives 15 and 19 gives 1. The default
// colours are ruled out first, since they may carry an index too without having been chosen by the
// program.
std::optional<int> display_colour(const VTermColor& c) {
    if (!VTERM_COLOR_IS_INDEXED(&c) || VTERM_COLOR_IS_DEFAULT_FG(&c) || VTERM_COLOR_IS_DEFAULT_BG(&c))
        return std::nullopt;
    for (int i = 0; i < 16; ++i)
        if (display_colour_index[i] == c.indexed.idx) return i;
    return std::nullopt;
}

}  // namespace

// Loads the library on first use; why receives an empty string on success.
bool TerminalSession::available(std::string* why) {
    const VtermApi& a = api();
    if (why) *why = a.error;
    return a.error.empty();
}

// Sets up the emulator completely before the child exists, so its first bytes meet a ready screen.
// Throws when libvterm or the pty is unavailable.
TerminalSession::TerminalSession(const std::filesystem::path& binary, const std::filesystem::path& dir, int rows,
                                 int columns, std::string term)
    : rows_(rows), columns_(columns) {
    const VtermApi& a = api();
    if (!a.error.empty()) throw std::runtime_error(a.error);
    vt_ = a.new_(rows, columns);
    a.set_utf8(vt_, 1);
    a.output_set_callback(vt_, &TerminalSession::on_output, this);
    screen_ = a.obtain_screen(vt_);
    // Without this vterm keeps no second buffer, and a switch to the alternate screen would not be
    // followed.
    a.screen_enable_altscreen(screen_, 1);
    callbacks_.settermprop = &TerminalSession::on_property;
    // vterm keeps the pointer to callbacks_, which is why the struct is a member and not a local.
    a.screen_set_callbacks(screen_, &callbacks_, this);
    a.screen_reset(screen_, 1);

    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(columns);
    // The size goes in with the fork, so the child finds the right dimensions from its very start.
    pid_ = forkpty(&master_, nullptr, nullptr, &size);
    if (pid_ < 0) throw std::runtime_error(std::string("forkpty: ") + std::strerror(errno));
    if (pid_ == 0) {
        // In the child a failure must leave through _exit: returning or calling exit would run the
        // test process's own cleanup a second time. The codes follow the shell's habit, with 127
        // for a program that cannot be started.
        if (chdir(dir.c_str()) != 0) _exit(126);
        setenv("TERM", term.c_str(), 1);
        setenv("LANG", "C.UTF-8", 1);
        setenv("LC_ALL", "C.UTF-8", 1);
        execl(binary.c_str(), binary.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    // pump reads until EAGAIN, so a blocking master would hang it once the output is drained.
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
}

TerminalSession::~TerminalSession() {
    // A reaped pid may already belong to another process, so the kill is limited to a child not
    // yet waited for. The waitpid after it leaves no zombie.
    if (pid_ > 0 && !reaped_) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) close(master_);
    if (vt_) api().free_(vt_);
}

// Only stores the bytes, as vterm calls this in the middle of its own work; writing is left to
// flush_output.
void TerminalSession::on_output(const char* bytes, std::size_t length, void* self) {
    static_cast<TerminalSession*>(self)->pending_.append(bytes, length);
}

int TerminalSession::on_property(VTermProp prop, VTermValue* value, void* self) {
    auto* s = static_cast<TerminalSession*>(self);
    switch (prop) {
    case VTERM_PROP_ALTSCREEN: s->alternate_screen_ = value->boolean; break;
    case VTERM_PROP_CURSORVISIBLE: s->cursor_visible_ = value->boolean; break;
    case VTERM_PROP_MOUSE: s->mouse_ = value->number; break;
    default: break;
    }
    return 1;
}

// Waits up to the given time for the first output, then takes everything available without waiting
// again.
void TerminalSession::pump(std::chrono::milliseconds wait) {
    if (master_ < 0 || closed_) return;
    pollfd p{master_, POLLIN, 0};
    if (poll(&p, 1, int(wait.count())) <= 0) return;
    char buffer[8192];
    for (;;) {
        ssize_t n = read(master_, buffer, sizeof buffer);
        if (n > 0) {
            api().input_write(vt_, buffer, std::size_t(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        // On Linux a master whose other side is closed reports EIO rather than end of file, so any
        // error but EAGAIN and EINTR counts as closed.
        if (n == 0 || errno != EAGAIN) {
            // The child has closed its side: nothing more will come. The master stays open
            // so that the line discipline's modes can still be read.
            closed_ = true;
        }
        break;
    }
    flush_output();  // vterm answers some queries (cursor position, device attributes) itself
}

// Writes may be partial, so done tracks the progress; a full pty is waited on in steps of 100 ms.
// What cannot be delivered, as after closing, is dropped and does not leak into later input.
void TerminalSession::flush_output() {
    std::size_t done = 0;
    while (master_ >= 0 && !closed_ && done < pending_.size()) {
        ssize_t n = write(master_, pending_.data() + done, pending_.size() - done);
        if (n > 0) {
            done += std::size_t(n);
        } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
            pollfd p{master_, POLLOUT, 0};
            poll(&p, 1, 100);
        } else {
            break;
        }
    }
    pending_.clear();
}

bool TerminalSession::wait_until(const std::function<bool()>& pred, std::chrono::milliseconds deadline) {
    auto end = std::chrono::steady_clock::now() + deadline;
    for (;;) {
        // Tested before any reading, so a condition that already holds returns at once, even with
        // a zero deadline.
        if (pred()) return true;
        auto now = std::chrono::steady_clock::now();
        if (now >= end) return false;
        if (master_ < 0 || closed_) return pred();
        // The cast rounds down, so with 0.4 ms left the wait would be 0 and the loop would spin;
        // the extra millisecond prevents that. The 50 ms cap makes pred run regularly even when
        // the program is silent.
        pump(std::min<std::chrono::milliseconds>(
            50ms, std::chrono::duration_cast<std::chrono::milliseconds>(end - now) + 1ms));
    }
}

bool TerminalSession::wait_for_text(std::string_view text, std::chrono::milliseconds deadline) {
    return wait_until([&] { return contains(text); }, deadline);
}

bool TerminalSession::wait_for_no_text(std::string_view text, std::chrono::milliseconds deadline) {
    return wait_until([&] { return !contains(text); }, deadline);
}

// Later calls return the stored result, since a process can be waited for only once. After a
// timeout nothing is marked, so the call can be repeated and the destructor still kills the child.
Ending TerminalSession::wait_for_end(std::chrono::milliseconds deadline) {
    if (reaped_) return ending_;
    auto end = std::chrono::steady_clock::now() + deadline;
    for (;;) {
        int status = 0;
        pid_t r = waitpid(pid_, &status, WNOHANG);
        if (r == pid_) {
            // Take in what the program wrote last (the restore sequences) before judging it.
            for (int i = 0; i < 50 && master_ >= 0 && !closed_; ++i) pump(100ms);
            reaped_ = true;
            ending_.ended = true;
            ending_.signalled = WIFSIGNALED(status);
            ending_.status = ending_.signalled ? WTERMSIG(status) : WEXITSTATUS(status);
            return ending_;
        }
        if (std::chrono::steady_clock::now() >= end) return Ending{};
        if (master_ >= 0 && !closed_) {
            // Reading goes on during the wait because a child blocked on a full pty could not
            // exit.
            pump(50ms);
        } else {
            usleep(10'000);  // the pty is closed; only the exit status is still to come
        }
    }
}

// Gives at least one character per cell, with a space for an empty cell or the second half of a
// wide character (0xFFFFFFFF), so positions stay aligned. Columns past the right edge are left
// out.
std::string TerminalSession::text(int row, int column, int length) const {
    std::string out;
    for (int c = column; c < column + length && c <= columns_; ++c) {
        VTermScreenCell cell{};
        api().screen_get_cell(screen_, VTermPos{row - 1, c - 1}, &cell);
        if (cell.chars[0] == 0 || cell.chars[0] == 0xFFFFFFFF) {
            out += ' ';
            continue;
        }
        for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i]; ++i) append_utf8(out, cell.chars[i]);
    }
    return out;
}

std::string TerminalSession::row_text(int row) const { return text(row, 1, columns_); }

std::string TerminalSession::dump() const {
    // The leading newline puts row 1 on a line of its own after the failure message.
    std::string out = "\n";
    for (int r = 1; r <= rows_; ++r) {
        char label[16];
        std::snprintf(label, sizeof label, "%2d|", r);
        out += label + row_text(r) + "|\n";
    }
    return out;
}

// Returns the topmost match, leftmost in its row; text that wraps onto the next row is not found.
std::optional<Position> TerminalSession::find(std::string_view wanted) const {
    for (int r = 1; r <= rows_; ++r) {
        std::string line = row_text(r);
        std::size_t at = line.find(wanted);
        if (at == std::string::npos) continue;
        // Columns count cells, not bytes: count the characters before the match.
        int column = 1;
        // Bytes of the form 10xxxxxx continue a character and are skipped. In "┌─┐ OK" the match
        // for "OK" is at byte 10, after four characters, which gives column 5.
        for (std::size_t i = 0; i < at; ++i)
            if ((static_cast<unsigned char>(line[i]) & 0xC0) != 0x80) ++column;
        return Position{r, column};
    }
    return std::nullopt;
}

std::optional<std::uint8_t> TerminalSession::attribute(int row, int column) const {
    VTermScreenCell cell{};
    api().screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &cell);
    VTermColor fg = cell.fg, bg = cell.bg;
    // vterm keeps the colours as set and reverse as a flag, so the swap yields what is seen.
    // Foreground 231 on background 19 then becomes 15 + 16 * 1 = 31.
    if (cell.attrs.reverse) std::swap(fg, bg);
    auto f = display_colour(fg);
    auto b = display_colour(bg);
    if (!f || !b) return std::nullopt;
    return std::uint8_t(*f + 16 * *b);
}

Cell TerminalSession::cell(int row, int column) const {
    VTermScreenCell vc{};
    api().screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &vc);
    auto index = [](const VTermColor& c, bool is_default) { return is_default || !VTERM_COLOR_IS_INDEXED(&c) ? -1 : int(c.indexed.idx); };
    Cell out;
    out.ch = vc.chars[0] == 0 || vc.chars[0] == 0xFFFFFFFF ? ' ' : vc.chars[0];
    out.foreground = index(vc.fg, VTERM_COLOR_IS_DEFAULT_FG(&vc.fg));
    out.background = index(vc.bg, VTERM_COLOR_IS_DEFAULT_BG(&vc.bg));
    // A default colour is -1 on either side, so reversing a cell with both defaults leaves the
    // pair unchanged.
    if (vc.attrs.reverse) std::swap(out.foreground, out.background);
    return out;
}

Position TerminalSession::cursor() const {
    VTermPos p{};
    api().state_get_cursorpos(api().obtain_state(vt_), &p);
    return {p.row + 1, p.col + 1};
}

TerminalModes TerminalSession::modes() {
    TerminalModes m;
    m.alternate_screen = alternate_screen_;
    m.cursor_visible = cursor_visible_;
    m.mouse_reporting = mouse_ != VTERM_PROP_MOUSE_NONE;
    // The probe's bytes arrive in pending_ through on_output, so waiting input is put aside and
    // restored afterwards. The probe itself is not sent to the program.
    std::string before = std::move(pending_);
    pending_.clear();
    api().keyboard_key(vt_, VTERM_KEY_UP, VTERM_MOD_NONE);
    m.application_cursor_keys = pending_ == "\x1bOA";
    pending_ = std::move(before);
    termios t{};
    // The master gives access to the line discipline's flags even after the child has gone. If
    // they cannot be read, both fields keep their default of true.
    if (master_ >= 0 && tcgetattr(master_, &t) == 0) {
        m.canonical_input = (t.c_lflag & ICANON) != 0;
        m.echo = (t.c_lflag & ECHO) != 0;
    }
    return m;
}

void TerminalSession::key(VTermKey k, VTermModifier mod) {
    api().keyboard_key(vt_, k, mod);
    flush_output();
}

// All characters are encoded first and then written together.
void TerminalSession::type(std::string_view text) {
    for (char c : text) api().keyboard_unichar(vt_, static_cast<unsigned char>(c), VTERM_MOD_NONE);
    flush_output();
}

void TerminalSession::alt(char letter) {
    api().keyboard_unichar(vt_, static_cast<unsigned char>(letter), VTERM_MOD_ALT);
    flush_output();
}

// The button event carries no position of its own, so the move must come first. vterm counts from
// 0, hence the - 1.
void TerminalSession::click(int row, int column) {
    api().mouse_move(vt_, row - 1, column - 1, VTERM_MOD_NONE);
    api().mouse_button(vt_, 1, true, VTERM_MOD_NONE);
    api().mouse_button(vt_, 1, false, VTERM_MOD_NONE);
    flush_output();
}

// The two clicks follow each other without a pause, to fall within a program's double-click time.
void TerminalSession::double_click(int row, int column) {
    click(row, column);
    click(row, column);
}

void TerminalSession::send_signal(int signal) { kill(pid_, signal); }

}  // namespace e2e
