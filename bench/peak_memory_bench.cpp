// Peak resident memory of the real kromats once its first frame is shown: on the example
// workspace (3 styles) and on a catalog of 100,000.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>

#include "catalog_fixture.h"
#include "pty_session.h"

namespace bench {
namespace {

using namespace std::chrono_literals;

void peak_rss(benchmark::State& state) {
    if (!std::filesystem::exists(kromats_binary())) return state.SkipWithError("kromats binary not built");
    const auto n = std::uint32_t(state.range(0));
    const std::filesystem::path dir = n == 3 ? example_workspace_copy() : kromats_catalog(n);
    long peak = -1;
    for (auto _ : state) {
        PtySession session(kromats_binary(), dir);
        Burst frame = session.read_burst(300ms);
        if (frame.bytes == 0) return state.SkipWithError("no frame");
        state.SetIterationTime(std::chrono::duration<double>(frame.last_byte - session.started()).count());
        peak = session.peak_rss_kib();  // the catalog is open and listed: the peak so far
        session.send(keys::alt_a);
        if (!session.wait_for_end()) return state.SkipWithError("the program did not end on Cancel");
    }
    state.counters["peak_rss_kib"] = double(peak);
}

}  // namespace

BENCHMARK(peak_rss)
    ->Name("startup/peak-rss/kromats")
    ->Arg(3)
    ->Arg(100000)
    ->UseManualTime()
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond);

}  // namespace bench
