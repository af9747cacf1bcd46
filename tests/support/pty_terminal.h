#pragma once
// A program on a pseudo-terminal, read back through libvterm: start it, send it real
// key and mouse bytes (produced by the emulator, as a terminal would), and wait on
// what the screen shows, always with a deadline. Link with -lvterm.
//
//   PtyTerminal t(25, 80);
//   t.start({"/path/to/kromats"}, {"TERM=xterm-256color"}, workdir);
//   ASSERT_TRUE(t.wait_for_text("Insert")) << t.screen_text();
//   t.key(VTERM_KEY_TAB);
//   t.click(20, 27);
//   int status = t.wait_exit();
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <vterm.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/cp437.h"

namespace pty_test {

using namespace std::chrono_literals;

struct ScreenCell {
    char32_t ch = 0;       // 0 for an empty cell
    int fg = -1, bg = -1;  // palette indices; -1 for the terminal's default colour or RGB
    bool bold = false;
    bool reverse = false;  // already applied to fg and bg
    bool underline = false;
};

class PtyTerminal {
public:
    PtyTerminal(int rows = 25, int columns = 80) : rows_(rows), columns_(columns) {
        vt_ = vterm_new(rows, columns);
        vterm_set_utf8(vt_, 1);
        vterm_output_set_callback(vt_, &PtyTerminal::on_output, this);
        screen_ = vterm_obtain_screen(vt_);
        callbacks_ = VTermScreenCallbacks{};
        callbacks_.settermprop = &PtyTerminal::on_property;
        vterm_screen_set_callbacks(screen_, &callbacks_, this);
        vterm_screen_enable_altscreen(screen_, 1);
        vterm_screen_reset(screen_, 1);
    }
    PtyTerminal(const PtyTerminal&) = delete;
    PtyTerminal& operator=(const PtyTerminal&) = delete;

    ~PtyTerminal() {
        if (pid_ > 0 && !exited_) {
            ::kill(pid_, SIGKILL);
            int status = 0;
            ::waitpid(pid_, &status, 0);
        }
        if (master_ >= 0) ::close(master_);
        if (slave_ >= 0) ::close(slave_);
        vterm_free(vt_);
    }

    // Runs argv on the terminal as its controlling terminal, with env added to the
    // environment (NAME=value), in directory dir when given; its standard error goes to
    // error_fd when one is given, to the terminal otherwise. Returns false when the
    // terminal could not be made.
    bool start(const std::vector<std::string>& argv, const std::vector<std::string>& env = {},
               const std::string& dir = {}, int error_fd = -1) {
        winsize ws{};
        ws.ws_row = static_cast<unsigned short>(rows_);
        ws.ws_col = static_cast<unsigned short>(columns_);
        if (::openpty(&master_, &slave_, nullptr, nullptr, &ws) != 0) return false;
        ::fcntl(master_, F_SETFD, FD_CLOEXEC);
        initial_modes_ = modes();
        pid_ = ::fork();
        if (pid_ < 0) return false;
        if (pid_ == 0) {
            ::setsid();
            ::ioctl(slave_, TIOCSCTTY, 0);
            ::dup2(slave_, 0);
            ::dup2(slave_, 1);
            ::dup2(error_fd >= 0 ? error_fd : slave_, 2);
            if (slave_ > 2) ::close(slave_);
            if (error_fd > 2) ::close(error_fd);
            if (!dir.empty() && ::chdir(dir.c_str()) != 0) ::_exit(126);
            for (const std::string& e : env) ::putenv(const_cast<char*>(e.c_str()));
            std::vector<char*> args;
            for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
            args.push_back(nullptr);
            ::execv(args[0], args.data());
            ::_exit(127);
        }
        return true;
    }

    // Feeds the program's output to the emulator until pred() holds or the deadline passes.
    bool wait_for(const std::function<bool()>& pred, std::chrono::milliseconds deadline = 10s) {
        const auto end = std::chrono::steady_clock::now() + deadline;
        for (;;) {
            if (pred()) return true;
            const auto now = std::chrono::steady_clock::now();
            if (now >= end) return pred();
            // In slices: a program that ends writes nothing more, and the slave stays open here.
            pump(
                int(std::min<long long>(20, std::chrono::duration_cast<std::chrono::milliseconds>(end - now).count())));
        }
    }
    bool wait_for_text(std::string_view text, std::chrono::milliseconds deadline = 10s) {
        return wait_for([&] { return screen_text().find(text) != std::string::npos; }, deadline);
    }
    // Reads whatever arrives until nothing has come for quiet (the screen is settled).
    void settle(std::chrono::milliseconds quiet = 200ms, std::chrono::milliseconds deadline = 5s) {
        const auto end = std::chrono::steady_clock::now() + deadline;
        while (std::chrono::steady_clock::now() < end && pump(int(quiet.count()))) {}
    }

    std::string row_text(int row) const {  // 1-based, UTF-8, empty cells as blanks
        std::string out;
        for (int c = 1; c <= columns_; ++c) rt::cp437::append_utf8(out, cell(row, c).ch == 0 ? U' ' : cell(row, c).ch);
        return out;
    }
    std::string screen_text() const {
        std::string out;
        for (int r = 1; r <= rows_; ++r) out += row_text(r) + "\n";
        return out;
    }
    // Finds text on the screen: {row, column} from 1 (column counted in cells).
    std::optional<std::pair<int, int>> find(std::u32string_view text) const {
        for (int r = 1; r <= rows_; ++r)
            for (int c = 1; c + int(text.size()) - 1 <= columns_; ++c) {
                bool all = true;
                for (std::size_t i = 0; i < text.size() && all; ++i) all = cell(r, c + int(i)).ch == text[i];
                if (all) return std::pair{r, c};
            }
        return std::nullopt;
    }

    ScreenCell cell(int row, int column) const {
        VTermScreenCell c{};
        vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &c);
        ScreenCell out;
        out.ch = c.chars[0];
        out.bold = c.attrs.bold;
        out.reverse = c.attrs.reverse;
        out.underline = c.attrs.underline != 0;
        if (VTERM_COLOR_IS_INDEXED(&c.fg) && !VTERM_COLOR_IS_DEFAULT_FG(&c.fg)) out.fg = c.fg.indexed.idx;
        if (VTERM_COLOR_IS_INDEXED(&c.bg) && !VTERM_COLOR_IS_DEFAULT_BG(&c.bg)) out.bg = c.bg.indexed.idx;
        if (c.attrs.reverse) std::swap(out.fg, out.bg);
        return out;
    }

    void key(VTermKey k, VTermModifier mod = VTERM_MOD_NONE) { vterm_keyboard_key(vt_, k, mod); }
    void character(char32_t ch, VTermModifier mod = VTERM_MOD_NONE) { vterm_keyboard_unichar(vt_, ch, mod); }
    void type(std::string_view ascii) {
        for (char ch : ascii) character(char32_t(static_cast<unsigned char>(ch)));
    }
    void send_bytes(std::string_view bytes) {  // as one write: the program reads them together
        on_output(bytes.data(), bytes.size(), this);
    }
    void click(int row, int column) {
        vterm_mouse_move(vt_, row - 1, column - 1, VTERM_MOD_NONE);
        vterm_mouse_button(vt_, 1, true, VTERM_MOD_NONE);
        vterm_mouse_button(vt_, 1, false, VTERM_MOD_NONE);
    }
    void wheel(int row, int column, bool down) {
        vterm_mouse_move(vt_, row - 1, column - 1, VTERM_MOD_NONE);
        vterm_mouse_button(vt_, down ? 5 : 4, true, VTERM_MOD_NONE);
    }
    void resize(int rows, int columns) {
        rows_ = rows;
        columns_ = columns;
        vterm_set_size(vt_, rows, columns);
        winsize ws{};
        ws.ws_row = static_cast<unsigned short>(rows);
        ws.ws_col = static_cast<unsigned short>(columns);
        ::ioctl(master_, TIOCSWINSZ, &ws);  // the kernel sends SIGWINCH to the program
    }
    void send_signal(int sig) { ::kill(pid_, sig); }

    // Waits for the program to end: its exit status, 128 + the signal that ended it,
    // or -1 when it did not end in time. Output keeps reaching the emulator meanwhile.
    int wait_exit(std::chrono::milliseconds deadline = 10s) {
        int status = 0;
        const bool ended = wait_for(
            [&] {
                if (exited_) return true;
                const pid_t r = ::waitpid(pid_, &status, WNOHANG);
                if (r == pid_) {
                    exited_ = true;
                    exit_status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
                }
                return exited_;
            },
            deadline);
        if (ended) pump(50);  // what it wrote last
        return ended ? exit_status_ : -1;
    }

    termios modes() const {
        termios t{};
        ::tcgetattr(slave_, &t);
        return t;
    }
    const termios& initial_modes() const { return initial_modes_; }

    bool alternate_screen() const { return alt_screen_; }
    // Whether the program's last word on mouse reporting (DEC private mode 1000,
    // alone or with others such as 1006) switched it on.
    bool mouse_reporting() const { return mouse_on_; }
    bool cursor_visible() const { return cursor_visible_; }
    std::size_t bytes_received() const { return bytes_; }
    void reset_byte_count() { bytes_ = 0; }
    int rows() const { return rows_; }
    int columns() const { return columns_; }

private:
    // Reads for at most timeout_ms; true when something arrived.
    bool pump(int timeout_ms) {
        pollfd p{master_, POLLIN, 0};
        if (::poll(&p, 1, std::max(0, timeout_ms)) <= 0 || !(p.revents & POLLIN)) return false;
        char buf[8192];
        const ssize_t n = ::read(master_, buf, sizeof buf);
        if (n <= 0) return false;
        bytes_ += std::size_t(n);
        track_mouse_mode(std::string_view(buf, std::size_t(n)));
        if (const char* dump = std::getenv("PTY_TERMINAL_DUMP")) {
            if (FILE* f = std::fopen(dump, "a")) {
                std::fwrite(buf, 1, std::size_t(n), f);
                std::fclose(f);
            }
        }
        vterm_input_write(vt_, buf, std::size_t(n));
        vterm_screen_flush_damage(screen_);
        return true;
    }

    void track_mouse_mode(std::string_view data) {
        tail_ += data;
        for (std::size_t at; (at = tail_.find("\x1b[?")) != std::string::npos;) {
            std::size_t end = at + 3;
            while (end < tail_.size() && (std::isdigit(static_cast<unsigned char>(tail_[end])) || tail_[end] == ';'))
                ++end;
            if (end == tail_.size()) {  // the sequence continues in the next read
                tail_.erase(0, at);
                return;
            }
            const std::string params = ";" + tail_.substr(at + 3, end - at - 3) + ";";
            if (params.find(";1000;") != std::string::npos && (tail_[end] == 'h' || tail_[end] == 'l'))
                mouse_on_ = tail_[end] == 'h';
            tail_.erase(0, end);
        }
        tail_.clear();
    }

    static void on_output(const char* s, size_t len, void* user) {
        auto* self = static_cast<PtyTerminal*>(user);
        while (len > 0) {
            const ssize_t n = ::write(self->master_, s, len);
            if (n <= 0) return;
            s += n;
            len -= std::size_t(n);
        }
    }
    static int on_property(VTermProp prop, VTermValue* val, void* user) {
        auto* self = static_cast<PtyTerminal*>(user);
        if (prop == VTERM_PROP_ALTSCREEN) self->alt_screen_ = val->boolean;
        if (prop == VTERM_PROP_CURSORVISIBLE) self->cursor_visible_ = val->boolean;
        return 1;
    }
    int rows_, columns_;
    VTerm* vt_ = nullptr;
    VTermScreen* screen_ = nullptr;
    VTermScreenCallbacks callbacks_{};
    int master_ = -1, slave_ = -1;
    pid_t pid_ = -1;
    bool exited_ = false;
    int exit_status_ = -1;
    termios initial_modes_{};
    bool alt_screen_ = false;
    bool mouse_on_ = false;
    std::string tail_;
    bool cursor_visible_ = true;
    std::size_t bytes_ = 0;
};

}  // namespace pty_test
