// What the terminal is sent: the real kromats on a pseudo-terminal (xterm-256color,
// 80 x 25), each action's bytes beside the economical update of the cells it changed.
// Bytes for one focus move on the colour grid (Right, Right, Down, Left, Up, Right from the
// first cell the frame takes on BLUE's first element), for a one-line scroll of the
// catalog list (one Down past its last visible line, 23 styles), and of the first frame.
#include <array>
#include <filesystem>
#include <string>

#include "catalog_fixture.h"
#include "paired_rounds.h"
#include "watched_session.h"

namespace bench {
namespace {

bool ready(PairedRounds& rounds) {
    if (!std::filesystem::exists(kromats_binary())) {
        rounds.fail("kromats binary not built beside the benchmark");
        return false;
    }
    if (!std::filesystem::exists(example_workspace() / "COLORS")) {
        rounds.fail("example workspace not built");
        return false;
    }
    return true;
}

// Records one action's round; false (and the measurement failed) when it could not be measured.
bool record(PairedRounds& rounds, WatchedSession& session, std::string_view keys, const char* action) {
    std::string failure;
    auto round = action_bytes(session, keys, failure);
    if (!round) {
        rounds.fail(std::string(action) + ": " + failure);
        return false;
    }
    rounds.record(std::move(*round));
    return true;
}

void first_frame(benchmark::State& state) {
    PairedRounds rounds(state, "terminal/first-frame");
    if (!ready(rounds)) return;
    for (auto _ : state) {
        WatchedSession session(kromats_binary(), example_workspace_copy());
        if (!record(rounds, session, "", "first frame")) return;
        session.send(keys::alt_a);
        session.session().wait_for_end();
        state.SetIterationTime(0);
    }
}

void focus_move(benchmark::State& state) {
    PairedRounds rounds(state, "terminal/focus-move");
    if (!ready(rounds)) return;
    constexpr std::array moves = {keys::right, keys::right, keys::down, keys::left, keys::up, keys::right};
    for (auto _ : state) {
        WatchedSession session(kromats_binary(), example_workspace_copy());
        session.settle();
        session.send(keys::enter);  // Select: BLUE, the first style, is highlighted
        session.settle();
        session.send(keys::alt_c);  // Color, on the first element: the colour grid
        if (session.settle().bytes == 0) return rounds.fail("no colour grid");
        for (std::string_view move : moves)
            if (!record(rounds, session, move, "focus move")) return;
        state.SetIterationTime(0);
    }
}

void list_scroll(benchmark::State& state) {
    PairedRounds rounds(state, "terminal/list-scroll");
    if (!ready(rounds)) return;
    for (auto _ : state) {
        WatchedSession session(kromats_binary(), kromats_catalog(23));
        session.settle();
        // To the last visible line of the list, then one line further: the list scrolls by one.
        for (int i = 0; i < 14; ++i) session.send(keys::down);
        session.settle();
        if (!record(rounds, session, keys::down, "list scroll")) return;
        session.send(keys::alt_a);
        session.session().wait_for_end();
        state.SetIterationTime(0);
    }
}

[[maybe_unused]] const bool registered = [] {
    register_paired("terminal/first-frame", 3, first_frame);
    register_paired("terminal/focus-move", 3, focus_move);
    register_paired("terminal/list-scroll", 3, list_scroll);
    return true;
}();

}  // namespace
}  // namespace bench
