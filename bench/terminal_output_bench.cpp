// What the terminal sees: the real kromats on a pseudo-terminal (TERM=xterm-256color).
// Bytes written for one focus move on the colour grid, one scroll of the catalog list and
// the first frame; the time from exec to the first complete frame; peak resident memory.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>

#include "bench_workspace.h"
#include "catalog_fixture.h"
#include "pty_session.h"

namespace bench {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// A private copy of the example workspace, so that nothing the program does reaches the build's.
std::filesystem::path workspace_copy() {
    static std::filesystem::path dir;
    if (dir.empty()) {
        dir = fixture_dir("workspace");
        for (const auto& entry : std::filesystem::directory_iterator(example_workspace()))
            std::filesystem::copy_file(entry.path(), dir / entry.path().filename(),
                                       std::filesystem::copy_options::overwrite_existing);
    }
    return dir;
}

bool ready(benchmark::State& state) {
    if (!std::filesystem::exists(kromats_binary())) {
        state.SkipWithError("kromats binary not built beside the benchmark");
        return false;
    }
    if (!std::filesystem::exists(example_workspace() / "COLORS")) {
        state.SkipWithError("example workspace not built");
        return false;
    }
    return true;
}

double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

void first_frame(benchmark::State& state) {
    if (!ready(state)) return;
    double bytes = 0;
    for (auto _ : state) {
        PtySession session(kromats_binary(), workspace_copy());
        Burst frame = session.read_burst(300ms);
        if (frame.bytes == 0) return state.SkipWithError("no frame");
        state.SetIterationTime(seconds(frame.last_byte - session.started()));
        bytes += double(frame.bytes);
        session.send(keys::alt_a);
        session.wait_for_end();
    }
    state.counters["bytes"] = benchmark::Counter(bytes / double(state.iterations()));
}

void peak_rss(benchmark::State& state) {
    if (!ready(state)) return;
    const auto n = std::uint32_t(state.range(0));
    const std::filesystem::path dir = n == 3 ? workspace_copy() : kromats_catalog(n);
    long peak = -1;
    for (auto _ : state) {
        PtySession session(kromats_binary(), dir);
        Burst frame = session.read_burst(300ms);
        if (frame.bytes == 0) return state.SkipWithError("no frame");
        state.SetIterationTime(seconds(frame.last_byte - session.started()));
        peak = session.peak_rss_kib();  // the catalog is open and listed: the peak so far
        session.send(keys::alt_a);
        if (!session.wait_for_end()) return state.SkipWithError("the program did not end on Cancel");
    }
    state.counters["peak_rss_kib"] = double(peak);
}

void grid_focus_move(benchmark::State& state) {
    if (!ready(state)) return;
    double bytes = 0;
    for (auto _ : state) {
        PtySession session(kromats_binary(), workspace_copy());
        session.read_burst(300ms);
        session.send(keys::enter);  // Select: BLUE, the first style, is highlighted
        session.read_burst(300ms);
        session.send(keys::alt_c);  // Color: the colour grid
        if (session.read_burst(300ms).bytes == 0) return state.SkipWithError("no colour grid");
        const auto sent = Clock::now();
        session.send(keys::right);
        Burst move = session.read_burst(300ms);
        if (move.bytes == 0) return state.SkipWithError("the move wrote nothing");
        state.SetIterationTime(seconds(move.last_byte - sent));
        bytes += double(move.bytes);
    }
    state.counters["bytes"] = benchmark::Counter(bytes / double(state.iterations()));
}

void list_scroll(benchmark::State& state) {
    if (!ready(state)) return;
    const auto n = std::uint32_t(state.range(0));
    double bytes = 0;
    for (auto _ : state) {
        PtySession session(kromats_binary(), kromats_catalog(n));
        session.read_burst(300ms);
        // To the last line of the page, then one line further: the list scrolls by one.
        for (int i = 0; i < 14; ++i) session.send(keys::down);
        session.read_burst(300ms);
        const auto sent = Clock::now();
        session.send(keys::down);
        Burst scroll = session.read_burst(300ms);
        if (scroll.bytes == 0) return state.SkipWithError("the scroll wrote nothing");
        state.SetIterationTime(seconds(scroll.last_byte - sent));
        bytes += double(scroll.bytes);
    }
    state.counters["bytes"] = benchmark::Counter(bytes / double(state.iterations()));
}

}  // namespace

BENCHMARK(first_frame)
    ->Name("startup/first-frame/kromats")
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(peak_rss)
    ->Name("startup/peak-rss/kromats")
    ->Arg(3)
    ->Arg(100000)
    ->UseManualTime()
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(grid_focus_move)
    ->Name("terminal/focus-move/kromats")
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(list_scroll)
    ->Name("terminal/list-scroll/kromats")
    ->Arg(100)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

}  // namespace bench
