// Building headless scripts: keys by name, text, clicks, the wheel and checks.
#include <cctype>
#include <map>

#include "runtime/headless.h"
#include "runtime/keys.h"

namespace rt::headless {

namespace {

constexpr int double_click_gap_ms = 100;  // well inside the engine's interval
constexpr int wheel_notch_gap_ms = 20;

// Returns -1 for a name it does not know. The table goes first; any other single character stands
// for its own byte, so "F" is the letter while "F1" is a function key.
int named_key(std::string_view name) {
    static const std::map<std::string_view, int> names = {
        {"Tab", key::tab},        {"Shift+Tab", key::back_tab},
        {"Enter", key::accept},   {"Esc", key::cancel},
        {"Space", ' '},           {"Up", key::up},
        {"Down", key::down},      {"Left", key::left},
        {"Right", key::right},    {"Home", key::home},
        {"End", key::end},        {"PgUp", key::page_up},
        {"PgDn", key::page_down}, {"Backspace", key::backspace},
        {"Insert", key::insert},  {"Delete", key::del},
        {"Ctrl+C", key::ctrl_c},
    };
    if (auto it = names.find(name); it != names.end()) return it->second;
    if (name.size() == 1) return std::uint8_t(name[0]);
    // The letter is lowered, so "Alt+S" and "Alt+s" give the same code.
    if (name.size() == 5 && name.substr(0, 4) == "Alt+") return key::alt_base + std::tolower(std::uint8_t(name[4]));
    if (name.size() >= 2 && name.size() <= 3 && name[0] == 'F') {
        int n = 0;
        for (char c : name.substr(1)) {
            if (!std::isdigit(std::uint8_t(c))) return -1;
            n = n * 10 + (c - '0');
        }
        // F12 gives key::f1 + 11; F0 and F13 fall through to -1.
        if (n >= 1 && n <= 12) return key::f1 + n - 1;
    }
    return -1;
}

Script::Step step(Script::Step::Kind kind, int code = 0, int row = 0, int column = 0) {
    Script::Step s;
    s.kind = kind;
    s.code = code;
    s.row = row;
    s.column = column;
    return s;
}

}  // namespace

// A pending wait replaces the delay of the next step that is not a check. A check lets it pass:
// after wait(500), check(f), key(c), the key carries the 500.
Script& Script::push(Step s) {
    if (pending_delay_ >= 0 && s.kind != Step::Kind::check) {
        s.delay_ms = pending_delay_;
        pending_delay_ = -1;
    }
    steps_.push_back(std::move(s));
    return *this;
}

Script& Script::key(int code) { return push(step(Step::Kind::key, code)); }

Script& Script::keys(std::string_view named) {
    while (!named.empty()) {
        const std::size_t start = named.find_first_not_of(' ');
        if (start == std::string_view::npos) break;
        named.remove_prefix(start);
        const std::size_t end = std::min(named.find(' '), named.size());
        const std::string_view name = named.substr(0, end);
        const int code = named_key(name);
        // An unknown name becomes a step of its own, so the run fails when it gets there, after
        // the steps before it have played, and can report the name.
        if (code < 0) {
            Step s = step(Step::Kind::named);
            s.name = std::string(name);
            push(std::move(s));
        } else {
            key(code);
        }
        named.remove_prefix(end);
    }
    return *this;
}

Script& Script::type(std::string_view text) {
    for (char c : text) key(std::uint8_t(c));
    return *this;
}

Script& Script::click(int row, int column) { return push(step(Step::Kind::click, 0, row, column)); }

// The first click uses up any pending wait, so the second keeps its short gap.
Script& Script::double_click(int row, int column) {
    click(row, column);
    Step second = step(Step::Kind::click, 0, row, column);
    second.delay_ms = double_click_gap_ms;
    return push(std::move(second));
}

// The sign of lines gives the direction and its size the number of notches: 3 gives three steps
// down with delays 0, 20 and 20, and 0 adds no step. A pending wait goes to the first notch.
Script& Script::wheel(int row, int column, int lines) {
    const int code = lines > 0 ? key::wheel_down : key::wheel_up;
    for (int i = 0; i < (lines > 0 ? lines : -lines); ++i) {
        Step s = step(Step::Kind::wheel, code, row, column);
        if (i > 0) s.delay_ms = wheel_notch_gap_ms;
        push(std::move(s));
    }
    return *this;
}

// A second wait before the next step replaces the first and does not add to it. A negative time
// counts as 0, because a negative pending delay means that none is set.
Script& Script::wait(int milliseconds) {
    pending_delay_ = std::max(0, milliseconds);
    return *this;
}

Script& Script::check(std::function<void(const Snapshot&)> f) {
    Step s = step(Step::Kind::check);
    s.delay_ms = 0;
    s.check = std::move(f);
    return push(std::move(s));
}

}  // namespace rt::headless
