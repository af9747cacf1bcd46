// Start-up: the time from starting the real kromats on a pseudo-terminal to its first
// complete frame, paired round by round with a plain ncurses program that draws the same
// screen (kromats' own first frame, read back) and waits for a key. A frame is complete when the screen read back shows
// what the program shows once it waits for a key.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "bench_workspace.h"
#include "emulated_terminal.h"
#include "paired_rounds.h"
#include "stored_screen.h"
#include "watched_session.h"

namespace bench {
namespace {

using namespace std::chrono_literals;

struct Program {
    std::filesystem::path binary, dir;
    std::vector<std::string> arguments;
    std::string_view ending_keys;  // what makes it end once its frame is shown
};

Program kromats_in(const std::filesystem::path& dir) { return {kromats_binary(), dir, {}, keys::alt_a}; }

// What the program shows once it has drawn its first frame and waits.
Screen settled_first_frame(const Program& p) {
    WatchedSession session(p.binary, p.dir, p.arguments);
    session.settle(300ms);
    session.send(p.ending_keys);
    session.session().wait_for_end();
    return session.screen();
}

// Seconds from just before the program's start to the output that completes `frame`;
// empty when the frame did not come or the program did not end when asked.
std::optional<double> time_to_frame(const Program& p, const Screen& frame) {
    PtySession session(p.binary, p.dir, p.arguments);
    EmulatedTerminal terminal(frame.rows, frame.columns);
    bool complete = false;
    Burst burst = session.read_until([&](std::string_view chunk) { terminal.feed(chunk); },
                                     [&] { return complete = shows_the_same(terminal.screen(), frame); });
    if (!complete) return std::nullopt;
    session.send(p.ending_keys);
    if (!session.wait_for_end()) return std::nullopt;
    return std::chrono::duration<double>(burst.last_byte - session.started()).count();
}

Side side(std::string name, const Program& p, const Screen& frame) {
    return Side{std::move(name), {}, [] { return true; }, [p, frame] { return time_to_frame(p, frame); }};
}

// Writes the screen for the plain program; false when it holds what that program does not
// draw (attributes, or colours that are not 256-colour indices).
bool store(const Screen& s, const std::filesystem::path& file) {
    if (s.rows != stored_rows || s.columns != stored_columns) return false;
    std::vector<StoredCell> cells;
    auto index = [](const Colour& c) -> std::optional<std::int16_t> {
        if (c.kind == Colour::terminal_default) return -1;
        if (c.kind == Colour::indexed) return c.index;
        return std::nullopt;
    };
    for (const Cell& c : s.cells) {
        const Pen& p = c.pen;
        auto fg = index(p.foreground), bg = index(p.background);
        if (!fg || !bg || p.bold || p.italic || p.blink || p.reverse || p.strike || p.underline) return false;
        cells.push_back({std::uint32_t(c.ch), *fg, *bg});
    }
    std::FILE* out = std::fopen(file.c_str(), "wb");
    if (!out) return false;
    const bool whole = std::fwrite(cells.data(), sizeof(StoredCell), cells.size(), out) == cells.size();
    return std::fclose(out) == 0 && whole;
}

bool ready(PairedRounds& rounds) {
    for (const auto& binary : {kromats_binary(), plain_screen_binary()})
        if (!std::filesystem::exists(binary)) {
            rounds.fail(binary.filename().string() + " not built beside the benchmark");
            return false;
        }
    return true;
}

void against_plain_ncurses(benchmark::State& state) {
    PairedRounds rounds(state, "startup/first-frame");
    if (!ready(rounds)) return;
    const Program kromats = kromats_in(example_workspace_copy());
    const Screen frame = settled_first_frame(kromats);
    const std::filesystem::path stored = fixture_dir("plain-screen") / "catalog-list.cells";
    if (!store(frame, stored)) return rounds.fail("kromats' first frame holds what the plain program cannot draw");
    const Program plain{plain_screen_binary(), stored.parent_path(), {stored.string()}, "q"};
    const std::vector<Side> sides = {side(measured_side, kromats, frame), side("ncurses", plain, frame)};
    if (!rounds.warm_up(sides)) return;
    for (auto _ : state)
        if (!rounds.run(sides)) return;
}

[[maybe_unused]] const bool registered = [] {
    register_paired("startup/first-frame", 60, against_plain_ncurses);
    return true;
}();

}  // namespace
}  // namespace bench
