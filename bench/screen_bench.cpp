// The screen engine on the headless display: the colour grid's record loaded (decoded
// and laid), all its fields redrawn, and one move of the picker's focus as CREATE_SCHEME
// handles it (naming the colour, redrawing, moving the frame).
#include <benchmark/benchmark.h>

#include <chrono>

#include "kromat01/colour_grid_screen.h"
#include "kromats/live_block.h"
#include "kromats/procedures.h"
#include "runtime/headless.h"
#include "runtime/screens.h"

namespace bench {
namespace {

using Clock = std::chrono::steady_clock;

void load_screen(benchmark::State& state) {
    auto out = rt::headless::run(rt::headless::Script(), [&] {
        for (auto _ : state) {
            rt::ScreenHandle screen = rt::load_screen(kromat01::colour_grid_screen);
            if (screen == 0) return state.SkipWithError("load-screen failed");
            rt::free_screen(screen);
        }
    });
    if (!out.failure.empty()) state.SkipWithError(out.failure.c_str());
}

void full_redraw(benchmark::State& state) {
    auto out = rt::headless::run(rt::headless::Script(), [&] {
        rt::ScreenHandle screen = rt::load_screen(kromat01::colour_grid_screen);
        rt::bind_fields(screen, {kromats::data().COLOR_NAME});
        rt::open_screen(screen);
        for (auto _ : state) rt::display_fields(0, 0);
        rt::close_screen(screen);
        rt::free_screen(screen);
    });
    if (!out.failure.empty()) state.SkipWithError(out.failure.c_str());
}

// Each move is timed from the wait before the key to the wait after it.
void picker_move(benchmark::State& state) {
    constexpr int moves = 32;
    for (auto _ : state) {
        Clock::duration total{};
        Clock::time_point before{};
        rt::headless::Script script;
        for (int i = 0; i < moves; ++i) {
            script.check([&](const rt::headless::Snapshot&) { before = Clock::now(); })
                .keys("Right")
                .check([&](const rt::headless::Snapshot&) { total += Clock::now() - before; });
        }
        script.keys("Esc");
        auto out = rt::headless::run(std::move(script), kromats::program_image(), [] { CREATE_SCHEME(0x1F); });
        if (!out.failure.empty()) return state.SkipWithError(out.failure.c_str());
        state.SetIterationTime(std::chrono::duration<double>(total).count() / moves);
    }
}

}  // namespace

BENCHMARK(load_screen)->Name("screens/load-screen/kromats")->Unit(benchmark::kMicrosecond);
BENCHMARK(full_redraw)->Name("screens/full-redraw/kromats")->Unit(benchmark::kMicrosecond);
BENCHMARK(picker_move)->Name("screens/picker-move/kromats")->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace bench
